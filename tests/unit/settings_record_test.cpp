#include "setup/settings_record.h"

#include <gtest/gtest.h>

#include <string>

namespace tagmora {
namespace {

SettingsRecord RecordOf(const std::string& bytes) {
  SettingsRecord record{};
  for (size_t i = 0; i < record.size() && i < bytes.size(); ++i) record[i] = static_cast<uint8_t>(bytes[i]);
  return record;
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
      make(0, 255, 200, 0, "", SeparatorStyle::TwoDashedLines, DiskSize::Size35, "", false),
      make(7, 8, 9, 10, "?", SeparatorStyle::NoSeparationLine, DiskSize::Size525, "B:\\", false),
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

TEST(SettingsRecordTest, DecodingOddBytes) {
  struct Case {
    const char* what;
    size_t offset;
    std::string bytes;
    void (*check)(const Settings&);
  } cases[] = {
      {"size byte 7 is 5.25-inch", 18, "\x07",
       [](const Settings& s) { EXPECT_EQ(s.diskSize, DiskSize::Size525); }},
      {"size byte 0 is 3.5-inch", 18, std::string("\0", 1),
       [](const Settings& s) { EXPECT_EQ(s.diskSize, DiskSize::Size35); }},
      {"comment byte 2 is yes", 23, "\x02", [](const Settings& s) { EXPECT_TRUE(s.addComment); }},
      {"comment byte 0 is no", 23, std::string("\0", 1),
       [](const Settings& s) { EXPECT_FALSE(s.addComment); }},
      {"mask length 200 gives 12 characters", 4,
       "\xC8"
       "ABCDEFGHIJKL",
       [](const Settings& s) { EXPECT_EQ(s.fileMask, "ABCDEFGHIJKL"); }},
      {"mask length 0 is empty", 4, std::string("\0*.*", 4),
       [](const Settings& s) { EXPECT_EQ(s.fileMask, ""); }},
      {"any separator byte is taken", 17, "\x41", [](const Settings& s) { EXPECT_EQ(s.separator, 0x41); }},
      {"margins out of range are taken", 0, std::string("\0\xFF\x10\x63", 4),
       [](const Settings& s) {
         EXPECT_EQ(s.leftMargin525, 0);
         EXPECT_EQ(s.leftMargin35, 255);
         EXPECT_EQ(s.startRow525, 16);
         EXPECT_EQ(s.startRow35, 99);
       }},
      {"drive B:", 19,
       "\x03"
       "B:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "B:\\");
         EXPECT_EQ(s.scanBase, "B:\\");
       }},
      {"foreign drive C: keeps scanBase, empties driveText", 19,
       "\x03"
       "C:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "");
         EXPECT_EQ(s.scanBase, "C:\\");
       }},
      {"lower-case a: is foreign", 19,
       "\x03"
       "a:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "");
         EXPECT_EQ(s.scanBase, "a:\\");
       }},
      {"two characters A: are foreign", 19,
       "\x02"
       "A:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "");
         EXPECT_EQ(s.scanBase, "A:");
       }},
      {"drive length 9 reads as 3", 19,
       "\x09"
       "A:\\",
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "A:\\");
         EXPECT_EQ(s.scanBase, "A:\\");
       }},
      {"drive length 0", 19, std::string("\0A:\\", 4),
       [](const Settings& s) {
         EXPECT_EQ(s.driveText, "");
         EXPECT_EQ(s.scanBase, "");
       }},
  };
  for (const Case& c : cases) {
    SettingsRecord record = EncodeSettings(Settings{});
    for (size_t i = 0; i < c.bytes.size(); ++i) record[c.offset + i] = static_cast<uint8_t>(c.bytes[i]);
    SCOPED_TRACE(c.what);
    c.check(DecodeSettings(record, Settings{}));
  }
}

TEST(SettingsRecordTest, DecodingLeavesTheDirectoryAlone) {
  Settings base;
  base.directoryPath = "GAMES\\ARCADE";
  EXPECT_EQ(DecodeSettings(RecordOf(std::string(24, '\0')), base).directoryPath, "GAMES\\ARCADE");
}

}  // namespace
}  // namespace tagmora
