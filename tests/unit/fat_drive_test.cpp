// Image drives built with the real FAT tools: what a search finds must be what mdir and mattrib
// say the disk holds, for every diskette format and for FAT16 superfloppies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/dos/dos_search.h"
#include "platform/fat/disk_image.h"
#include "support/fat_tools.h"
#include "support/list_search.h"
#include "support/other_user.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"
#include "support/tiny_fat.h"

namespace tagmora {
namespace {

using testing::ListSearch;
using testing::Quoted;
using testing::ScriptedPlatform;
using testing::SearchListing;
using testing::Shell;
using testing::TempDir;
using testing::TinyFat;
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

  // Copies `count` files named PREFIXn.DAT into the image's directory `to`.
  void CopyMany(const std::string& prefix, int count, const std::string& to) {
    std::string files;
    for (int n = 1; n <= count; ++n) files += " " + Quoted(HostFile(prefix + std::to_string(n) + ".DAT"));
    Shell("mcopy -i " + Quoted(image) + files + " " + to);
  }

  // Fills the image with a mix of entries: files, a long name, a deleted file, hidden, system
  // and read-only files, two levels of subdirectories, a directory of many clusters whose chain
  // jumps over a file's clusters, and a label.
  void Populate() {
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mmd" + i + "::/MANY");
    CopyMany("A", 20, "::/MANY/");
    Shell("mcopy" + i + Quoted(HostFile("README.TXT", "hello")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("DELME.TXT")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("Long File Name.text")) + " ::/");
    Shell("mcopy" + i + Quoted(HostFile("IO.SYS", std::string(3000, 'x'))) + " ::/");
    CopyMany("B", 60, "::/MANY/");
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
  };

  Found Search(const std::string& spec, uint8_t attributes) {
    const SearchListing listing = ListSearch(search, spec, attributes);
    Found found{listing.first, {}};
    for (const SearchRecord& record : listing.records)
      found.entries.push_back({record.name, record.attribute});
    if (found.first == 0) {
      EXPECT_EQ(listing.last, 18) << spec;
    }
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

  // Writes `bytes` at `offset` of the image, leaving the rest as it is.
  void Patch(uint64_t offset, const std::string& bytes) {
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  void Make(const std::string& command) {
    std::filesystem::remove(image);
    std::string make = command;
    make.replace(make.find("$IMG"), 4, Quoted(image));
    Shell("{ " + make + "; } >/dev/null 2>&1");
  }

  std::vector<Text> Names(const std::string& spec, uint8_t attributes = kEverything) {
    std::vector<Text> names;
    for (const ToolEntry& e : Search(spec, attributes).entries) names.push_back(e.name);
    return names;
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
    Make(format.make);
    Populate();
    platform.SetDrive('A', image);
    // The oracle itself sees the disk as made: the long name's short form, the hidden and
    // system bits, and no deleted entry.
    const std::vector<ToolEntry> root = ToolListing(image, "::/");
    const std::vector<ToolEntry> expectedRoot = {
        {"MANY", 0x10},       {"README.TXT", 0x00}, {"LONGFI~1.TEX", 0x20}, {"IO.SYS", 0x26},
        {"SECRET.DAT", 0x22}, {"RO.DOC", 0x21},     {"GAMES", 0x10},        {"EMPTY", 0x10}};
    EXPECT_EQ(root, expectedRoot);
    for (const char* directory : {"", "GAMES", "GAMES\\CHESS", "EMPTY", "MANY"}) {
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

TEST_F(FatDriveTest, DosOneDiskettesAreKnownByTheirMediaByte) {
  for (const char* size : {"160", "180", "320", "360"}) {
    SCOPED_TRACE(size);
    Make(std::string("mformat -f ") + size + " -C -i $IMG ::");
    Populate();
    const std::vector<ToolEntry> root = ToolListing(image, "::/");
    const std::vector<ToolEntry> chess = ToolListing(image, "::/GAMES/CHESS");
    // A DOS 1.x boot sector: a jump and code, no parameter block.
    Patch(0, std::string("\xEB\x2F\x90") + std::string(59, '\x41'));
    platform.SetDrive('A', image);
    EXPECT_EQ(Search("A:\\*.*", kEverything).entries, root);
    EXPECT_EQ(Search("A:\\GAMES\\CHESS\\*.*", kEverything).entries, chess);
    VolumeInfo volume;
    ASSERT_EQ(platform.DriveFor('A')->Volume(volume), 0);
    EXPECT_EQ(volume.label, "WORK DISK");  // from the root directory
    EXPECT_FALSE(volume.serial.has_value());
    // Without the FAT's media byte the disk is nothing DOS knows.
    Patch(512, "\xFB");
    EXPECT_EQ(Search("A:\\*.*", kEverything).first, 157);
  }
}

TEST_F(FatDriveTest, WhatIsNoFloppyVolumeIsMediaNotRecognised) {
  struct Case {
    const char* what;
    const char* make;
  };
  const Case cases[] = {
      {"FAT32", "mkfs.fat -F 32 -s 1 -C $IMG 40000"},
      {"FAT16 of 64 MB", "mkfs.fat -F 16 -C $IMG 65536"},
      {"random bytes", "head -c 4096 /dev/urandom > $IMG"},
      {"zeros", "head -c 1474560 /dev/zero > $IMG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.make);
    platform.SetDrive('A', image);
    EXPECT_EQ(Search("A:\\*.*", kEverything).first, 157);
    VolumeInfo volume;
    EXPECT_EQ(platform.DriveFor('A')->Volume(volume), 157);
  }
  // A partitioned disk: a partition table in sector 0, a FAT16 volume in the partition.
  Make("mkfs.fat -F 16 -C $IMG 16384");
  const std::string partition = temp.path() + "/partition.img";
  std::filesystem::rename(image, partition);
  std::string mbr(512, '\0');
  mbr.replace(0, 5, "\xFA\x33\xC0\x8E\xD0");
  const char entry[16] = {'\x80', 0, 2, 0, 0x06, 0, 0, 0, 1, 0, 0, 0, 0, 0x40, 0, 0};
  mbr.replace(0x1BE, 16, std::string(entry, 16));
  mbr[510] = '\x55';
  mbr[511] = '\xAA';
  platform.SetDrive('A', temp.File("disk.img", mbr + temp.Read("partition.img")));
  EXPECT_EQ(Search("A:\\*.*", kEverything).first, 157);
  // exFAT: its name where the parameter block would be, and zeros.
  std::string exfat(4096, '\0');
  exfat.replace(0, 11,
                "\xEB\x76\x90"
                "EXFAT   ");
  exfat[510] = '\x55';
  exfat[511] = '\xAA';
  temp.File("disk.img", exfat);
  EXPECT_EQ(Search("A:\\*.*", kEverything).first, 157);
}

TEST_F(FatDriveTest, TheDiskIsReadAfreshAtEverySearch) {
  Make("mformat -f 1440 -C -i $IMG ::");
  Shell("mcopy -i " + Quoted(image) + " " + Quoted(HostFile("FIRST.TXT")) + " ::/");
  platform.SetDrive('A', image);
  EXPECT_EQ(Names("A:\\*.*"), (std::vector<Text>{"FIRST.TXT"}));
  // Changed in place, then replaced by another image, then by a folder, then gone.
  Shell("mcopy -i " + Quoted(image) + " " + Quoted(HostFile("SECOND.TXT")) + " ::/");
  EXPECT_EQ(Names("A:\\*.*"), (std::vector<Text>{"FIRST.TXT", "SECOND.TXT"}));
  const std::string other = temp.path() + "/other.img";
  Shell("mformat -f 720 -C -i " + Quoted(other) + " ::");
  Shell("mcopy -i " + Quoted(other) + " " + Quoted(HostFile("OTHER.TXT")) + " ::/");
  std::filesystem::rename(other, image);
  EXPECT_EQ(Names("A:\\*.*"), (std::vector<Text>{"OTHER.TXT"}));
  std::filesystem::remove(image);
  EXPECT_EQ(Search("A:\\*.*", kEverything).first, 152);
  temp.File("disk.img/folder.txt");
  EXPECT_EQ(Names("A:\\*.*"), (std::vector<Text>{"FOLDER.TXT"}));
}

// A user who may not read the image is denied access; the drive is there and holds a disk.
TEST_F(FatDriveTest, AnImageTheUserMayNotReadIsAccessDenied) {
  Make("mformat -f 1440 -C -i $IMG ::");
  platform.SetDrive('A', image);
  std::filesystem::permissions(temp.path(),
                               std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(image, std::filesystem::perms::owner_read);
  const int code = testing::AsUnprivilegedUser([&] {
    SearchRecord record;
    return search.FindFirst("A:\\*.*", kEverything, record);
  });
  EXPECT_EQ(code, 5);
}

TEST_F(FatDriveTest, APipeInTheImagesPlaceIsNotReadyAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo(image.c_str(), 0600), 0);
  platform.SetDrive('A', image);
  EXPECT_EQ(Search("A:\\*.*", kEverything).first, 152);
  // Opened as an image (as when the pipe replaces a file between a look and the open).
  std::unique_ptr<SectorSource> source;
  EXPECT_EQ(OpenDiskImage(image, nullptr, source), 152);
  EXPECT_EQ(source, nullptr);
}

TEST_F(FatDriveTest, BlockDevicesAreDrivesAndAnEmptyOneIsNotReady) {
  Make("mformat -f 720 -C -i $IMG ::");
  Populate();
  const std::vector<ToolEntry> root = ToolListing(image, "::/");
  // A loop device stands in for a floppy drive; without the rights to make one there is none.
  const std::string device = Shell("losetup -f --show -r " + Quoted(image) + " 2>/dev/null || true");
  if (device.empty()) GTEST_SKIP() << "no loop device to be had";
  const std::string path = device.substr(0, device.find('\n'));
  platform.SetDrive('A', path);
  EXPECT_EQ(Search("A:\\*.*", kEverything).entries, root);
  Shell("losetup -d " + Quoted(path));
  // The same device with nothing in it: a drive without a diskette.
  EXPECT_EQ(Search("A:\\*.*", kEverything).first, 152);
  EXPECT_EQ(dos.dosError, 152);
}

TEST_F(FatDriveTest, TheVolumeLabelAndSerialNumber) {
  struct Case {
    const char* what;
    std::string rootLabel;  // empty: no label entry
    uint8_t signature;
    std::string bootLabel;
    std::string label;
    std::optional<uint32_t> serial;
  };
  const Case cases[] = {
      {"root entry before the boot record", "ROOT LABEL ", 0x29, "BOOT LABEL ", "ROOT LABEL", 0x12345678},
      {"boot record's label", "", 0x29, "BOOT LABEL ", "BOOT LABEL", 0x12345678},
      {"NO NAME is none", "", 0x29, "NO NAME    ", "", 0x12345678},
      {"serial only", "", 0x28, "IGNORED    ", "", 0x12345678},
      {"no extended record", "", 0x00, "IGNORED    ", "", std::nullopt},
      {"first byte 05h",
       "\x05"
       "BC        ",
       0x00, "",
       "\xE5"
       "BC",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFat fat;
    fat.SetByte(38, c.signature);
    fat.SetLong(39, 0x12345678);
    for (size_t i = 0; i < c.bootLabel.size(); ++i) fat.SetByte(43 + i, static_cast<uint8_t>(c.bootLabel[i]));
    fat.Entry(0, 0, "DELETED    ", 0x08);
    fat.SetByte(TinyFat::kSector * fat.RootSector(), 0xE5);
    fat.Entry(0, 1, "LONGNAME   ", 0x0F);
    fat.Entry(0, 2, "FILE    TXT", 0x20);
    if (!c.rootLabel.empty()) fat.Entry(0, 3, c.rootLabel, 0x28);
    platform.SetDrive('A', temp.File("disk.img", std::string(fat.bytes.begin(), fat.bytes.end())));
    VolumeInfo volume;
    ASSERT_EQ(platform.DriveFor('A')->Volume(volume), 0);
    EXPECT_EQ(volume.label, c.label);
    EXPECT_EQ(volume.serial, c.serial);
  }
  // A folder drive has neither; one that is missing is not ready.
  platform.SetDrive('B', temp.Folder("folder"));
  VolumeInfo volume{"X", 1};
  EXPECT_EQ(platform.DriveFor('B')->Volume(volume), 0);
  EXPECT_EQ(volume.label, "");
  EXPECT_FALSE(volume.serial.has_value());
  platform.SetDrive('B', temp.path() + "/missing");
  EXPECT_EQ(platform.DriveFor('B')->Volume(volume), 152);
}

}  // namespace
}  // namespace tagmora
