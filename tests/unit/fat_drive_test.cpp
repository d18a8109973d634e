// Image drives built with the real FAT tools: what a search finds must be what mdir and mattrib
// say the disk holds, for every diskette format and for FAT16 superfloppies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/dos_search.h"
#include "support/fat_tools.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::Quoted;
using testing::ScriptedPlatform;
using testing::Shell;
using testing::TempDir;
using testing::ToolEntry;
using testing::ToolListing;

constexpr uint8_t kEverything = 0x37;   // all but the volume label
constexpr uint8_t kLabelSearch = 0x31;  // what a label's scan asks for

class FatDriveTest : public ::testing::Test {
 protected:
  void SetUp() override { image = temp.path() + "/disk.img"; }

  // A host file with some bytes, to copy onto images.
  std::string HostFile(const std::string& name, const std::string& content = "data") {
    return temp.File("host/" + name, content);
  }

  // Fills the image with a mix of entries: files, a long name, a deleted file, hidden, system
  // and read-only files, two levels of subdirectories and a label.
  void Populate() {
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mcopy" + i + Quoted(HostFile("README.TXT", "hello")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("DELME.TXT")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("Long File Name.text")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("IO.SYS", std::string(3000, 'x'))) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("SECRET.DAT")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("RO.DOC")) + " ::/");
    Shell("mmd" + i + "::/GAMES ::/GAMES/CHESS ::/EMPTY");
    Shell("mcopy" + i + Quoted(HostFile("CHESS.EXE", std::string(10000, 'c'))) + " ::/GAMES/CHESS/");
    Shell("mcopy" + i + Quoted(HostFile("GO.COM")) + " ::/GAMES/");
    Shell("mcopy" + i + Quoted(HostFile("HIDE.BAT")) + " ::/GAMES/");
    Shell("mdel" + i + "::/DELME.TXT");
    Shell("mattrib" + i + "+h +s ::/IO.SYS");
    Shell("mattrib" + i + "+h ::/SECRET.DAT ::/GAMES/HIDE.BAT");
    Shell("mattrib" + i + "+r ::/RO.DOC");
    Shell("mattrib" + i + "-a ::/README.TXT");
    Shell("mlabel" + i + "'::WORK DISK'");
  }

  struct Found {
    int first = -1;
    std::vector<ToolEntry> entries;
    std::vector<SearchRecord> records;
  };

  Found Search(const std::string& spec, uint8_t attributes) {
    Found found;
    SearchRecord record;
    int code = found.first = search.FindFirst(spec, attributes, record);
    while (code == 0) {
      found.entries.push_back({record.name, record.attribute});
      found.records.push_back(record);
      code = search.FindNext(record);
    }
    EXPECT_EQ(code, 18) << spec;
    return found;
  }

  // The oracle's entries a search with `attributes` reports.
  static std::vector<ToolEntry> Reported(const std::vector<ToolEntry>& all, uint8_t attributes) {
    std::vector<ToolEntry> out;
    for (const ToolEntry& e : all) {
      if ((e.attribute & ~attributes & 0x16) == 0) out.push_back(e);
    }
    return out;
  }

  TempDir temp;
  std::string image;
  ScriptedPlatform platform;
  DosState dos;
  DirectorySearch search{platform, dos};
};

TEST_F(FatDriveTest, EveryFormatListsWhatTheToolsList) {
  struct Format {
    const char* what;
    const char* make;  // makes $IMG
  };
  const Format formats[] = {
      {"160 KB", "mformat -f 160 -C -i $IMG ::"},
      {"180 KB", "mformat -f 180 -C -i $IMG ::"},
      {"320 KB", "mformat -f 320 -C -i $IMG ::"},
      {"360 KB", "mformat -f 360 -C -i $IMG ::"},
      {"720 KB", "mformat -f 720 -C -i $IMG ::"},
      {"1.2 MB", "mformat -f 1200 -C -i $IMG ::"},
      {"1.44 MB", "mformat -f 1440 -C -i $IMG ::"},
      {"1.68 MB DMF", "mformat -t 80 -h 2 -s 21 -C -i $IMG ::"},
      {"2.88 MB", "mformat -f 2880 -C -i $IMG ::"},
      {"1.44 MB by mkfs.fat", "mkfs.fat -C $IMG 1440"},
      {"FAT12 with 1024-byte sectors", "mkfs.fat -S 1024 -C $IMG 1440"},
      {"FAT16 16 MB", "mkfs.fat -F 16 -C $IMG 16384"},
      {"FAT16 32 MB, one sector a cluster", "mkfs.fat -F 16 -s 2 -C $IMG 32768"},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.what);
    std::filesystem::remove(image);
    std::string make = format.make;
    make.replace(make.find("$IMG"), 4, Quoted(image));
    Shell(make + " >/dev/null");
    Populate();
    platform.SetDrive('A', image);
    // The oracle itself sees the disk as made: the long name's short form, the hidden and
    // system bits, and no deleted entry.
    const std::vector<ToolEntry> root = ToolListing(image, "::/");
    const std::vector<ToolEntry> expectedRoot = {
        {"README.TXT", 0x00}, {"LONGFI~1.TEX", 0x20}, {"IO.SYS", 0x26}, {"SECRET.DAT", 0x22},
        {"RO.DOC", 0x21},     {"GAMES", 0x10},        {"EMPTY", 0x10}};
    EXPECT_EQ(root, expectedRoot);
    for (const char* directory : {"", "GAMES", "GAMES\\CHESS", "EMPTY"}) {
      SCOPED_TRACE(directory);
      std::string toolPath = std::string("::/") + directory;
      for (char& c : toolPath) c = c == '\\' ? '/' : c;
      const std::vector<ToolEntry> all = ToolListing(image, toolPath);
      const std::string spec = std::string("A:\\") + directory + (*directory ? "\\" : "") + "*.*";
      EXPECT_EQ(Search(spec, kEverything).entries, all);
      EXPECT_EQ(Search(spec, kLabelSearch).entries, Reported(all, kLabelSearch));
    }
    VolumeInfo volume;
    ASSERT_EQ(platform.DriveFor('A')->Volume(volume), 0);
    EXPECT_EQ(volume.label, "WORK DISK");
    const std::string mdir = Shell("mdir -i " + Quoted(image) + " ::");
    const size_t serial = mdir.find("Serial Number is ");
    ASSERT_NE(serial, std::string::npos) << mdir;
    ASSERT_TRUE(volume.serial.has_value());
    char shown[10];
    std::snprintf(shown, sizeof shown, "%04X-%04X", *volume.serial >> 16, *volume.serial & 0xFFFF);
    EXPECT_EQ(mdir.substr(serial + 17, 9), shown);
  }
}

}  // namespace
}  // namespace tagmora
