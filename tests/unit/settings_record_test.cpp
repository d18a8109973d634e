#include "model/settings_record.h"

#include <gtest/gtest.h>

#include <string>

#include "model/file_mask.h"

namespace tagmora {
namespace {

// What the setup menu stores of a typed mask, and that a settings file may hold exactly that.
TEST(FileMaskTest, WhatTheMenuStoresIsWhatARecordMayHold) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"", "*.*"}, {"a*.txt", "A*.TXT"}, {"*.Com", "*.COM"}, {"[z]{a}~`@", "[Z]{A}~`@"}, {"  ", "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredMask(c.typed), c.stored) << c.typed;
  std::string typed;
  for (int ch = 0x20; ch <= 0x7E; ++ch) {
    typed += static_cast<char>(ch);
    if (typed.size() == kFileMaskMax) {
      EXPECT_TRUE(IsStoredMask(StoredMask(typed))) << typed;
      typed.clear();
    }
  }
  for (const char* refused : {"", "*.com", "ABCDEFGH.XYZW", "\x1B", "\x7F", "\xC4"})
    EXPECT_FALSE(IsStoredMask(refused)) << refused;
  EXPECT_EQ(Settings{}.fileMask, kEveryFileMask);
}

TEST(SettingsRecordTest, DefaultsEncodeToTheDocumentedLayout) {
  const std::string expected(
      "\x03\x03\x06\x0E"
      "\x03*.*\0\0\0\0\0\0\0\0\0"
      "\xC4"
      "\x01"
      "\x03"
      "A:\\"
      "\x00",
      24);
  const SettingsRecord record = EncodeSettings(Settings{});
  EXPECT_EQ(std::string(record.begin(), record.end()), expected);
}

TEST(SettingsRecordTest, EveryPersistedFieldSurvivesARoundTrip) {
  auto make = [](uint8_t l525, uint8_t l35, uint8_t s525, uint8_t s35, const char* mask, SeparatorStyle sep,
                 DiskSize size, const char* drive, bool comment) {
    Settings s;
    s.leftMargin525 = l525;
    s.leftMargin35 = l35;
    s.startRow525 = s525;
    s.startRow35 = s35;
    s.fileMask = mask;
    s.separator = static_cast<uint8_t>(sep);
    s.diskSize = size;
    s.driveText = drive;
    s.scanBase = drive;
    s.addComment = comment;
    return s;
  };
  const Settings cases[] = {
      Settings{},
      make(1, 15, 2, 13, "*.COM", SeparatorStyle::TwoSolidLines, DiskSize::Size35, "B:\\", true),
      make(15, 1, 15, 1, "ABCDEFGH.XYZ", SeparatorStyle::OneDashedLine, DiskSize::Size525, "A:\\", true),
      make(7, 8, 9, 10, "?", SeparatorStyle::NoSeparationLine, DiskSize::Size525, "B:\\", false),
      make(1, 1, 1, 1, " !~[]|<>", SeparatorStyle::TwoDashedLines, DiskSize::Size35, "A:\\", false),
  };
  for (const Settings& original : cases) {
    Settings base;
    base.fileMask = "ZZZ";  // decoding must not leave anything of the base behind
    base.addComment = !original.addComment;
    EXPECT_EQ(DecodeSettings(EncodeSettings(original), base), original) << original.fileMask;
  }
}

TEST(SettingsRecordTest, EncodeCutsOverlongTextsAndZeroesUnusedBytes) {
  Settings s;
  s.fileMask = "ABCDEFGHIJKLMNOP";
  s.scanBase = "A:\\GAMES";
  const SettingsRecord record = EncodeSettings(s);
  EXPECT_EQ(record[4], 12);
  EXPECT_EQ(std::string(record.begin() + 5, record.begin() + 17), "ABCDEFGHIJKL");
  EXPECT_EQ(record[19], 3);
  EXPECT_EQ(std::string(record.begin() + 20, record.begin() + 23), "A:\\");

  s.fileMask = "*";
  const SettingsRecord shortMask = EncodeSettings(s);
  for (size_t i = 6; i < 17; ++i) EXPECT_EQ(shortMask[i], 0) << i;
}

// A record holds only what the setup dialogs can give: anything else is no record the program
// wrote, and none of it is taken over.
TEST(SettingsRecordTest, ValuesOutsideTheDialogsRangesRefuseTheRecord) {
  struct Case {
    const char* what;
    size_t offset;
    std::string bytes;
  } cases[] = {
      {"5.25-inch margin 0", 0, std::string("\0", 1)},
      {"3.5-inch margin 16", 1, "\x10"},
      {"5.25-inch start row 255", 2, "\xFF"},
      {"3.5-inch start row 99", 3, "\x63"},
      {"empty mask", 4, std::string("\0*.*", 4)},
      {"mask length 13", 4, "\x0D"},
      {"mask length 200", 4, "\xC8"},
      {"escape in the mask", 4, "\x03*\x1B*"},
      {"lower case in the mask", 4, "\x03*.c"},
      {"delete in the mask", 4, "\x01\x7F"},
      {"graphic character in the mask", 4, "\x01\xC4"},
      {"escape as separator", 17, "\x1B"},
      {"letter as separator", 17, "A"},
      {"size byte 7", 18, "\x07"},
      {"comment byte 2", 23, "\x02"},
      {"drive length 0", 19, std::string("\0A:\\", 4)},
      {"drive length 2", 19, "\x02"},
      {"drive length 9", 19, "\x09"},
      {"lower-case drive", 19, "\x03a:\\"},
      {"drive without a backslash", 19,
       "\x03"
       "A:/"},
      {"escape as drive letter", 19, "\x03\x1B:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsRecord record = EncodeSettings(Settings{});
    for (size_t i = 0; i < c.bytes.size(); ++i) record[c.offset + i] = static_cast<uint8_t>(c.bytes[i]);
    EXPECT_FALSE(DecodeSettings(record, Settings{}).has_value());
  }
}

TEST(SettingsRecordTest, RecordsWithinTheRangesDecode) {
  struct Case {
    const char* what;
    size_t offset;
    std::string bytes;
    void (*check)(const Settings&);
  } cases[] = {
      {"bytes beyond a text's length are not looked at", 4, std::string("\x01*\x1B\xFF", 4),
       [](const Settings& s) { EXPECT_EQ(s.fileMask, "*"); }},
      {"twelve mask characters", 4,
       "\x0C"
       "ABCDEFGH.XYZ",
       [](const Settings& s) { EXPECT_EQ(s.fileMask, "ABCDEFGH.XYZ"); }},
      {"size byte 0 is 3.5-inch", 18, std::string("\0", 1),
       [](const Settings& s) { EXPECT_EQ(s.diskSize, DiskSize::Size35); }},
      {"drive B:", 19,
       "\x03"
       "B:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "B:\\");
         EXPECT_EQ(s.scanBase, "B:\\");
       }},
      {"another drive's root keeps scanBase, empties driveText", 19,
       "\x03"
       "C:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "");
         EXPECT_EQ(s.scanBase, "C:\\");
       }},
  };
  for (const Case& c : cases) {
    SettingsRecord record = EncodeSettings(Settings{});
    for (size_t i = 0; i < c.bytes.size(); ++i) record[c.offset + i] = static_cast<uint8_t>(c.bytes[i]);
    SCOPED_TRACE(c.what);
    const std::optional<Settings> settings = DecodeSettings(record, Settings{});
    ASSERT_TRUE(settings.has_value());
    c.check(*settings);
  }
}

TEST(SettingsRecordTest, DecodingLeavesTheDirectoryAlone) {
  Settings base;
  base.directoryPath = "GAMES\\ARCADE";
  EXPECT_EQ(DecodeSettings(EncodeSettings(Settings{}), base)->directoryPath, "GAMES\\ARCADE");
}

}  // namespace
}  // namespace tagmora
