// Damaged and hostile disk images, built byte by byte: every search ends with the error a real
// drive gives, reads nothing outside the file, and the names never carry a raw control byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_search.h"
#include "support/list_search.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"
#include "support/tiny_fat.h"

namespace tagmora {
namespace {

using testing::ListSearch;
using testing::ScriptedPlatform;
using testing::SearchListing;
using testing::TempDir;
using testing::TinyFat;

constexpr uint8_t kLabelSearch = 0x31;

class FatHostileTest : public ::testing::Test {
 protected:
  void Use(const std::vector<uint8_t>& bytes) {
    platform.SetDrive('A', temp.File("disk.img", std::string(bytes.begin(), bytes.end())));
  }

  SearchListing List(const std::vector<uint8_t>& bytes, std::string_view spec = "A:\\*.*",
                     uint8_t attributes = kLabelSearch) {
    Use(bytes);
    return List(spec, attributes);
  }

  SearchListing List(std::string_view spec, uint8_t attributes = kLabelSearch) {
    return ListSearch(search, spec, attributes);
  }

  TempDir temp;
  ScriptedPlatform platform;
  DosState dos;
  DirectorySearch search{platform, dos};
};

// A subdirectory SUB at cluster 2 whose one sector is full of files, so that reading it on
// needs the cluster after it.
TinyFat FullSubdirectory() {
  TinyFat fat;
  fat.Subdirectory(0, 0, "SUB", 2);
  for (int i = 2; i < 16; ++i) fat.Entry(2, i, "F" + std::to_string(i), 0x20);
  return fat;
}

TEST_F(FatHostileTest, DamagedChainsEndTheListingWithAGeneralFailure) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint16_t>> fat;  // cluster, value
  };
  const Case cases[] = {
      {"back to itself", {{2, 2}}},
      {"back to itself after thousands of clusters", {}},  // filled below
      {"past the last cluster", {{2, 70}}},
      {"into a reserved value", {{2, 0xFF0}}},
      {"into the last reserved value", {{2, 0xFF6}}},
      {"into a bad cluster", {{2, 0xFF7}}},
      {"into a free cluster", {{2, 0}}},
      {"into cluster 1", {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFat fat = c.fat.empty() ? TinyFat(4000, 12) : FullSubdirectory();
    if (c.fat.empty()) {
      fat.Subdirectory(0, 0, "SUB", 2);
      for (uint32_t cluster = 2; cluster < 3900; ++cluster)
        fat.SetFat(cluster, static_cast<uint16_t>(cluster + 1));
      fat.SetFat(3900, 2);
      // Every cluster full of entries, so the walk goes all the way round.
      for (uint32_t cluster = 3; cluster <= 3900; ++cluster) {
        for (int i = 0; i < 16; ++i) fat.Entry(cluster, i, "X", 0x20);
      }
      for (int i = 2; i < 16; ++i) fat.Entry(2, i, "F" + std::to_string(i), 0x20);
    }
    for (const auto& [cluster, value] : c.fat) fat.SetFat(cluster, value);
    const SearchListing listing = List(fat.bytes, "A:\\SUB\\*.*");
    EXPECT_EQ(listing.first, 0);
    EXPECT_EQ(listing.last, 162);
    // Nothing is listed twice: the walk stops where the chain comes back.
    const size_t expected = c.fat.empty() ? 16 + 3898 * 16 : 16;
    EXPECT_EQ(listing.records.size(), expected);
    // Looking for a directory that is not there walks the same chain into the same damage.
    EXPECT_EQ(List("A:\\SUB\\ABSENT\\*.*").first, 162);
  }
}

TEST_F(FatHostileTest, StartClustersOutsideTheVolume) {
  struct Case {
    const char* what;
    uint16_t cluster;
    int first;
  };
  const Case cases[] = {
      {"cluster 1", 1, 162},
      {"past the last cluster", 200, 162},
      {"a reserved value", 0xFF0, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFat fat;
    fat.Entry(0, 0, "SUB", 0x10, c.cluster);
    EXPECT_EQ(List(fat.bytes, "A:\\SUB\\*.*").first, c.first);
    // A path through it fails the same way.
    EXPECT_EQ(List("A:\\SUB\\DEEPER\\*.*").first, c.first);
  }
  // Cluster 0 names the root directory, as ".." of a first-level directory does.
  TinyFat fat;
  fat.Entry(0, 0, "SUB", 0x10, 0);
  fat.Entry(0, 1, "ROOT.TXT", 0x20);
  EXPECT_EQ(List(fat.bytes, "A:\\SUB\\*.*").Names(), (std::vector<Text>{"SUB", "ROOT.TXT"}));
}

TEST_F(FatHostileTest, AbsurdParameterBlocksAreNotRecognised) {
  struct Case {
    const char* what;
    size_t offset;
    int size;  // 1, 2 or 4 bytes
    uint32_t value;
    int first;
  };
  const Case cases[] = {
      {"0 bytes a sector", 11, 2, 0, 157},
      {"513 bytes a sector", 11, 2, 513, 157},
      {"0 sectors a cluster", 13, 1, 0, 157},
      {"3 sectors a cluster", 13, 1, 3, 157},
      {"no reserved sector", 14, 2, 0, 157},
      {"no FAT", 16, 1, 0, 157},
      {"no root directory (FAT32)", 17, 2, 0, 157},
      {"no FAT size (FAT32)", 22, 2, 0, 157},
      {"no sectors", 19, 2, 0, 157},
      {"fewer sectors than the FAT and root", 19, 2, 3, 157},
      {"a media byte that is none", 21, 1, 0x12, 157},
      {"no jump", 0, 1, 0x00, 157},
      {"more than 32 MB", 19, 2, 0, 157},  // with the 32-bit count set below
      {"a FAT beyond the end of the file", 14, 2, 60000, 158},
      {"a FAT too small for its clusters", 19, 2, 2000, 157},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFat fat;
    fat.Entry(0, 0, "FILE.TXT", 0x20);
    if (c.size == 1) fat.SetByte(c.offset, static_cast<uint8_t>(c.value));
    if (c.size == 2) fat.SetWord(c.offset, static_cast<uint16_t>(c.value));
    if (std::string(c.what) == "more than 32 MB") fat.SetLong(32, 65537 * 2);
    if (std::string(c.what) == "a FAT beyond the end of the file") fat.SetWord(19, 60100);
    EXPECT_EQ(List(fat.bytes).first, c.first);
    EXPECT_EQ(dos.dosError, c.first);
  }
}

// An image cut short has sectors not found; one shorter than its boot sector holds no disk.
TEST_F(FatHostileTest, TruncatedImagesHaveSectorsNotFoundAndEmptyOnesNoDisk) {
  TinyFat fat;
  fat.Subdirectory(0, 0, "SUB", 2);
  fat.Entry(2, 2, "INNER.TXT", 0x20);
  fat.Entry(0, 1, "TOP.TXT", 0x20);
  std::vector<uint8_t> bytes = fat.bytes;
  bytes.resize(size_t{fat.DataSector()} * TinyFat::kSector);  // the root is there, the clusters are not
  EXPECT_EQ(List(bytes).Names(), (std::vector<Text>{"SUB", "TOP.TXT"}));
  EXPECT_EQ(List("A:\\SUB\\*.*").first, 158);
  bytes.resize(size_t{fat.RootSector()} * TinyFat::kSector + 10);  // part of the root sector
  EXPECT_EQ(List(bytes).first, 158);
  bytes.resize(300);  // part of the boot sector
  EXPECT_EQ(List(bytes).first, 157);
  EXPECT_EQ(List(std::vector<uint8_t>{}).first, 157);
}

TEST_F(FatHostileTest, AHugeRootDirectoryIsReadOnlyAsFarAsTheFileGoes) {
  TinyFat fat(200);
  fat.SetWord(17, 65535);
  fat.SetWord(19, 8000);
  fat.SetWord(22, 12);  // a FAT large enough for the clusters the count claims
  // Every entry of the file's sectors from the root on is in use.
  for (uint32_t sector = fat.RootSector(); sector < 200; ++sector) {
    for (int i = 0; i < 16; ++i) fat.Entry(sector + 2 - fat.DataSector(), i, "F", 0x20);
  }
  const SearchListing listing = List(fat.bytes);
  EXPECT_EQ(listing.first, 0);
  EXPECT_EQ(listing.last, 158);
}

TEST_F(FatHostileTest, EntryRulesOfTheDirectory) {
  TinyFat fat;
  fat.Entry(0, 0,
            "AB\x01"
            "C\x1B"
            "D  TXT",
            0x20);                                         // control bytes
  fat.Entry(0, 1, "lower   txt", 0x20);                    // lower case, as stored
  fat.Entry(0, 2, "\x82t\xE9  \xFF  \x80\x9A\xE1", 0x20);  // bytes 80h-FFh
  fat.Entry(0, 3, "MY FILE D T", 0x20);                    // blanks inside
  fat.Entry(0, 4,
            "\xE5"
            "DELETEDTXT",
            0x20);  // deleted
  fat.Entry(0, 5,
            "\x05"
            "SIGMA  TXT",
            0x20);                       // first byte E5h
  fat.Entry(0, 6, "ALONGNAME  ", 0x0F);  // long name part
  fat.Entry(0, 7, "ALONGNAME  ", 0x3F);  // long name part with the high bits
  fat.Entry(0, 8,
            "\x7F"
            "DEL    \x7F  ",
            0x20);  // 7Fh
  fat.Entry(0, 9, "NOEXT      ", 0x20);
  fat.Entry(0, 10, "        TXT", 0x20);  // a blank name
  // Entry 11 is left all zeros: the directory ends there, whatever follows.
  fat.Entry(0, 12, "AFTEREND TXT", 0x20);
  EXPECT_EQ(List(fat.bytes, "A:\\*.*", 0x37).Names(),
            (std::vector<Text>{"AB_C_D.TXT", "lower.txt", "\x82t\xE9  \xFF.\x80\x9A\xE1", "MY FILE.D T",
                               "\xE5SIGMA.TXT", "_DEL._", "NOEXT", ".TXT"}));
}

TEST_F(FatHostileTest, FindFirstAttributeRules) {
  TinyFat fat;
  fat.Entry(0, 0, "VOLUME  LBL", 0x28);
  fat.Entry(0, 1, "PLAIN   TXT", 0x20);
  fat.Entry(0, 2, "READONLYTXT", 0x01);
  fat.Entry(0, 3, "HIDDEN  TXT", 0x22);
  fat.Entry(0, 4, "SYSTEM  TXT", 0x24);
  fat.Entry(0, 5, "BOTH    TXT", 0x06);
  fat.Subdirectory(0, 6, "DIR", 2);
  fat.Entry(0, 7, "HIDDIR     ", 0x12);
  fat.Entry(0, 8, "LONGPART   ", 0x0F);
  Use(fat.bytes);
  const struct {
    uint8_t attributes;
    std::vector<Text> names;
  } cases[] = {
      {0x00, {"PLAIN.TXT", "READONLY.TXT"}},
      {0x31, {"PLAIN.TXT", "READONLY.TXT", "DIR"}},
      {0x02, {"PLAIN.TXT", "READONLY.TXT", "HIDDEN.TXT"}},
      {0x04, {"PLAIN.TXT", "READONLY.TXT", "SYSTEM.TXT"}},
      {0x06, {"PLAIN.TXT", "READONLY.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "BOTH.TXT"}},
      {0x12, {"PLAIN.TXT", "READONLY.TXT", "HIDDEN.TXT", "DIR", "HIDDIR"}},
      {0x08, {"VOLUME.LBL"}},
      {0x3F,
       {"VOLUME.LBL", "PLAIN.TXT", "READONLY.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "BOTH.TXT", "DIR", "HIDDIR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attributes));
    EXPECT_EQ(List("A:\\*.*", c.attributes).Names(), c.names);
  }
  // The attribute, date, time and size come as stored.
  TinyFat stamped;
  stamped.Entry(0, 0, "STAMPED TXT", 0x27, 0, 0xFFFFFFFF, 0x2A5C, 0x6B3D);
  stamped.Entry(0, 1, "SIZED   TXT", 0x21, 0, 123456);
  Use(stamped.bytes);
  SearchRecord record;
  ASSERT_EQ(search.FindFirst("A:\\*.*", 0x37, record), 0);
  EXPECT_EQ(record.attribute, 0x27);
  EXPECT_EQ(record.time, 0x2A5C6B3Du);
  EXPECT_EQ(record.size, 0x7FFFFFFF);  // more than the record holds
  ASSERT_EQ(search.FindNext(record), 0);
  EXPECT_EQ(record.size, 123456);
  EXPECT_EQ(record.attribute, 0x21);
}

TEST_F(FatHostileTest, PathsFindDirectoriesByTheirStoredNames) {
  TinyFat fat;
  fat.Subdirectory(0, 0, "GAMES", 2);
  fat.Entry(2, 2, "CHESS   EXE", 0x20);
  fat.Entry(0, 1, "lower      ", 0x10, 2);  // only a search with the stored bytes could find it
  fat.Entry(0, 2, "FILE    TXT", 0x20);
  fat.Entry(0, 3, "HIDDEN     ", 0x16, 2);
  Use(fat.bytes);
  EXPECT_EQ(List("A:\\games\\*.*").Names(), (std::vector<Text>{".", "..", "CHESS.EXE"}));
  EXPECT_EQ(List("A:\\HIDDEN\\*.EXE").Names(), (std::vector<Text>{"CHESS.EXE"}));
  EXPECT_EQ(List("A:\\LOWER\\*.*").first, 3);
  EXPECT_EQ(List("A:\\FILE.TXT\\*.*").first, 3);
  EXPECT_EQ(List("A:\\NONE\\*.*").first, 3);
  EXPECT_EQ(List("A:\\GAMES\\*.COM").first, 18);
}

TEST_F(FatHostileTest, ATreeThatContainsItselfIsAsDeepAsAnyPath) {
  // GAMES\LOOP is GAMES again: every path through it names a directory, however long.
  TinyFat fat;
  fat.Subdirectory(0, 0, "GAMES", 2);
  fat.Entry(2, 2, "LOOP", 0x10, 2);
  fat.Entry(2, 3, "CHESS   EXE", 0x20);
  Use(fat.bytes);
  std::string spec = "A:\\GAMES";
  for (int i = 0; i < 200; ++i) spec += "\\LOOP";
  EXPECT_EQ(List(spec + "\\*.EXE").Names(), (std::vector<Text>{"CHESS.EXE"}));
}

}  // namespace
}  // namespace tagmora
