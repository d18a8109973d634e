// Drives served by diskettes in the other forms images come in: ImageDisk, Teledisk and CopyQM
// files made by LibDsk's dsktrans and by this project's Teledisk packer, images inside zip, 7z,
// gzip, xz and bzip2 files, and Atari ST diskettes made by mkfs.fat. What a search finds must be
// what it finds on the raw image (and mdir on an Atari diskette); a damaged file of any kind is a
// DOS error for the disk.
#include "platform/images/image_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "labels/file_scan.h"
#include "platform/disk_drive.h"
#include "platform/dos/dos_search.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/image_drive.h"
#include "platform/image_forms.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/list_search.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::Archive;
using testing::Compressed;
using testing::Dsktrans;
using testing::FileBytes;
using testing::ImdFile;
using testing::InEveryForm;
using testing::ListSearch;
using testing::Quoted;
using testing::ScriptedPlatform;
using testing::Shell;
using testing::TelediskPack;
using testing::TempDir;
using testing::ToolEntry;
using testing::ToolListing;
using testing::WriteBytes;

constexpr uint8_t kEverything = 0x37;

// What a drive shows of a disk: the root and a subdirectory, listed to their ends, and the label.
struct Seen {
  int first = -1;  // Find First's code on the root
  int last = -1;   // the code that ended the root's listing
  std::vector<Text> root, sub;
  Text label;
  std::optional<uint32_t> serial;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "first " << seen.first << ", last " << seen.last << ", label \"" << seen.label << "\", root:";
  for (const Text& name : seen.root) *out << " " << name;
  *out << ", SUB:";
  for (const Text& name : seen.sub) *out << " " << name;
}

class ImageFormatsTest : public ::testing::Test {
 protected:
  // A raw diskette image of `kilobytes` (360, 720, 1440; or `format`, mformat's options) with a
  // label, files (a run of empty ones, one of text, one of repeated bytes) and a subdirectory.
  std::string Raw(const std::string& name, int kilobytes, int files = 20, const std::string& format = "") {
    const std::string image = temp.path() + "/" + name;
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mformat " + (format.empty() ? "-f " + std::to_string(kilobytes) : format) + " -C" + i +
          "-v 'FORMAT " + std::to_string(kilobytes) + "' ::");
    Shell("mmd" + i + "::/SUB");
    std::string names;
    for (int n = 1; n <= files; ++n) names += " " + Quoted(temp.File("host/F" + std::to_string(n) + ".TXT"));
    Shell("mcopy" + i + names + " ::/");
    Shell("mcopy" + i + Quoted(temp.File("host/README.DOC", "Text that is not all the same byte.")) +
          " ::/SUB/");
    Shell("mcopy" + i + Quoted(temp.File("host/ZEROS.BIN", std::string(5000, '\0'))) + " ::/SUB/");
    return image;
  }

  Seen SeenOn(const std::string& hostPath) {
    platform.SetDrive('A', hostPath);
    Seen seen;
    const testing::SearchListing root = ListSearch(search, "A:\\*.*", kEverything);
    seen.first = root.first;
    seen.last = root.last;
    seen.root = root.Names();
    seen.sub = ListSearch(search, "A:\\SUB\\*.*", kEverything).Names();
    VolumeInfo volume;
    if (platform.DriveFor('A')->Volume(volume) == 0) {
      seen.label = volume.label;
      seen.serial = volume.serial;
    }
    return seen;
  }

  int FirstCode(const std::string& hostPath) { return SeenOn(hostPath).first; }

  std::string Path(const std::string& name) const { return temp.path() + "/" + name; }

  TempDir temp;
  ScriptedPlatform platform;
  DosState dos;
  DirectorySearch search{platform, dos};
};

TEST_F(ImageFormatsTest, EveryFormOfADisketteListsAsItsRawImage) {
  struct Size {
    int kilobytes;
    const char* format;  // LibDsk's
    testing::ImdGeometry geometry;
    const char* mformat = "";
  };
  // The last: 1024-byte sectors, as PC-98 diskettes have them, in LibDsk's geometry of 5 a track.
  for (const Size& size :
       {Size{360, "ibm360", {40, 2, 9}}, Size{720, "ibm720", {80, 2, 9}}, Size{1440, "ibm1440", {80, 2, 18}},
        Size{800, "acorn800", {80, 2, 5, 1024}, "-t 80 -h 2 -s 5 -S 3"}}) {
    SCOPED_TRACE(size.kilobytes);
    const std::string raw = Raw("disk.img", size.kilobytes, 20, size.mformat);
    const Seen expected = SeenOn(raw);
    ASSERT_EQ(expected.first, 0);
    ASSERT_EQ(expected.root.size(), 21u);  // the FAT drive tests hold the raw image to mdir
    ASSERT_EQ(expected.label, "FORMAT " + std::to_string(size.kilobytes));
    const std::string written = Path("written.imd");
    WriteBytes(written, ImdFile(FileBytes(raw), size.geometry));
    std::vector<std::string> forms = InEveryForm(raw, size.format, temp.path());
    forms.push_back(written);  // interleaved, filled sectors, cylinder and head maps
    forms.push_back(TelediskPack(raw, Path("packed.td0")));
    forms.push_back(TelediskPack(raw, Path("plain.td0"), "--normal --no-comment"));
    std::set<const ImageForm*> made;
    for (const std::string& form : forms) {
      SCOPED_TRACE(form);
      EXPECT_EQ(SeenOn(form), expected);
      const ImageForm& known = FormOfImage(FileBytes(form));
      EXPECT_EQ(&known, ImageFormNamed(form)) << "known as " << known.name << " by its content";
      made.insert(&known);
    }
    for (const ImageForm& form : ImageForms())
      EXPECT_TRUE(made.contains(&form)) << "no diskette made as " << form.name;
  }
}

// The packer's Teledisk files are what LibDsk reads too: the fixture is no private dialect.
TEST_F(ImageFormatsTest, ThePackedTelediskFileIsTheRawImageToLibDsk) {
  const std::string raw = Raw("disk.img", 360);
  TelediskPack(raw, Path("packed.td0"));
  EXPECT_EQ(FileBytes(Path("packed.td0"))[0], 't');
  Shell("dsktrans -itype tele -otype raw " + Quoted(Path("packed.td0")) + " " + Quoted(Path("back.img")) +
        " >/dev/null 2>&1");
  EXPECT_EQ(FileBytes(Path("back.img")), FileBytes(raw));
}

// DOS's words for each: "sector not found" (158) for no data, "data error" (154) for a sector read
// back with a bad CRC, "general failure" (162) for a sector whose bytes the file itself damaged.
TEST_F(ImageFormatsTest, SectorsAnImageMarksUnreadableAreErrorsWhenTheDirectoryNeedsThem) {
  // 360 KB: the root directory is sectors 6 to 9 of cylinder 0, head 0 and 1 to 3 of head 1.
  const std::string raw = Raw("disk.img", 360, 70);
  const Seen expected = SeenOn(raw);
  const std::vector<uint8_t> bytes = FileBytes(raw);
  struct Case {
    const char* what;
    int c, h, number;
    uint8_t record;
    int first, last;
  };
  const Case cases[] = {
      {"no data for the first root sector", 0, 0, 6, 0, 158, -1},
      {"a data error in the first root sector", 0, 0, 6, 5, 154, -1},
      {"a filled sector with a data error", 0, 0, 6, 6, 154, -1},
      {"deleted data with a data error", 0, 0, 6, 7, 154, -1},
      {"deleted and filled, with a data error", 0, 0, 6, 8, 154, -1},
      {"a data error in the last root sector in use", 0, 1, 1, 5, 0, 154},
      {"a data error where no search reads", 30, 1, 4, 5, 0, 18},
      {"no data for the last root sector in use", 0, 1, 1, 0, 0, 158},
      {"deleted data reads as data", 0, 0, 6, 3, 0, 18},
      {"no data where no search reads", 30, 1, 4, 0, 0, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string imd = Path("disk.imd");
    WriteBytes(imd, ImdFile(bytes, {40, 2, 9}, [&](int cylinder, int head, int number) -> uint8_t {
                 return cylinder == c.c && head == c.h && number == c.number ? c.record : 0xFF;
               }));
    const Seen seen = SeenOn(imd);
    EXPECT_EQ(seen.first, c.first);
    if (c.first == 0) {
      EXPECT_EQ(seen.last, c.last);
    }
    if (c.last == 18) {
      EXPECT_EQ(seen, expected);
    }
  }
  // A Teledisk sector without data, whose data does not match the CRC the file stores with it (a
  // damaged file), or flagged as read with a CRC error.
  EXPECT_EQ(FirstCode(TelediskPack(raw, Path("a.td0"), "--no-data 0:0:6")), 158);
  EXPECT_EQ(FirstCode(TelediskPack(raw, Path("b.td0"), "--normal --bad-crc 0:0:6")), 162);
  EXPECT_EQ(FirstCode(TelediskPack(raw, Path("d.td0"), "--data-error 0:0:6")), 154);
  EXPECT_EQ(SeenOn(TelediskPack(raw, Path("c.td0"), "--bad-crc 30:1:4")), expected);
}

TEST_F(ImageFormatsTest, ADamagedImageFileIsAnErrorForItsDisk) {
  const std::string raw = Raw("disk.img", 1440);
  const std::vector<uint8_t> imd = FileBytes(Dsktrans(raw, "imd", "ibm1440", Path("disk.imd")));
  const std::vector<uint8_t> td0 = FileBytes(TelediskPack(raw, Path("disk.td0"), "--normal"));
  const std::vector<uint8_t> plain = FileBytes(TelediskPack(raw, Path("plain.td0"), "--normal --no-comment"));
  const std::vector<uint8_t> packed = FileBytes(TelediskPack(raw, Path("packed.td0")));
  const std::vector<uint8_t> cqm = FileBytes(Dsktrans(raw, "copyqm", "ibm1440", Path("disk.cqm")));
  // Where the first track of the ImageDisk file ends: after its header, its map and 18 records.
  const size_t header = static_cast<size_t>(std::find(imd.begin(), imd.end(), 0x1A) - imd.begin()) + 1;
  size_t firstTrack = header + 5 + 18;
  for (int n = 0; n < 18; ++n) firstTrack += imd[firstTrack] % 2 == 0 ? 2 : 513;
  // Where CopyQM's disk bytes begin: after the header and the comment; where each block begins.
  const size_t cqmData = 133 + (cqm[0x6F] | cqm[0x70] << 8);
  std::vector<size_t> cqmBlocks;
  for (size_t at = cqmData; at + 2 <= cqm.size();) {
    cqmBlocks.push_back(at);
    const auto length = static_cast<int16_t>(cqm[at] | cqm[at + 1] << 8);
    at += 2 + (length < 0 ? 1 : static_cast<size_t>(length));
  }
  // The header made to add up again after a change.
  const auto summed = [](std::vector<uint8_t> bytes) {
    bytes[0x84] = 0;
    uint8_t sum = 0;
    for (size_t i = 0; i < 0x84; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    bytes[0x84] = static_cast<uint8_t>(-sum);
    return bytes;
  };
  // Old CopyQM files carry no CRC; only the length holds them to their header.
  const auto withoutCrc = [&](std::vector<uint8_t> bytes) {
    std::fill(bytes.begin() + 0x5C, bytes.begin() + 0x60, 0);
    return summed(bytes);
  };
  // The first run of 512 or more bytes made `by` shorter (or longer): the blocks after it shift.
  const auto runChanged = [&](std::vector<uint8_t> bytes, int by, bool shorter) {
    for (const size_t at : cqmBlocks) {
      const auto length = static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
      if (length > -512) continue;
      const auto word = static_cast<uint16_t>(length + (shorter ? by : -by));
      bytes[at] = static_cast<uint8_t>(word);
      bytes[at + 1] = static_cast<uint8_t>(word >> 8);
      return bytes;
    }
    return std::vector<uint8_t>{};
  };
  const auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const auto changed = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const auto toString = [](const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int first;
  };
  const Case cases[] = {
      {"ImageDisk cut inside a track", cut(imd, imd.size() / 2), 162},
      {"ImageDisk cut inside its header", cut(imd, 20), 162},
      {"ImageDisk cut at a track's end, before its volume's", cut(imd, firstTrack), 162},
      {"ImageDisk with no track at all", cut(imd, header), 157},
      {"ImageDisk with a mode no file has", changed(imd, header, 9), 162},
      {"ImageDisk with a sector size no file has", changed(imd, header + 4, 7), 162},
      {"ImageDisk with a third head", changed(imd, header + 2, 2), 162},
      {"ImageDisk with a record type no file has", changed(imd, header + 5 + 18, 9), 162},
      {"Teledisk cut inside a track", cut(td0, td0.size() / 2), 162},
      {"Teledisk whose comment does not match its CRC", changed(td0, 12 + 10, '?'), 162},
      // Its first sector's size code: after the header, the track header and the sector's ID.
      {"Teledisk with a sector size no file has", changed(plain, 12 + 4 + 3, 9), 162},
      {"Teledisk with a data block encoding no file has", changed(plain, 12 + 4 + 6 + 2, 7), 162},
      {"Teledisk advanced, cut short", cut(packed, packed.size() / 2), 162},
      {"Teledisk advanced of version 1.x (LZW)",
       FileBytes(TelediskPack(raw, Path("old.td0"), "--version 16")), 157},
      {"CopyQM whose disk bytes do not match its CRC", changed(cqm, cqmData + 2 + 5, 'X'), 162},
      {"CopyQM cut inside a block", cut(cqm, cqmData + 2 + 5), 162},
      {"CopyQM with a third head",
       [&] {
         std::vector<uint8_t> three = changed(cqm, 0x12, 3);
         three[0x84] = static_cast<uint8_t>(three[0x84] - 1);  // the header still adds up
         return three;
       }(),
       162},
      {"CopyQM whose header does not add up: no CopyQM file, no FAT", changed(cqm, 0x84, cqm[0x84] ^ 1), 157},
      {"CopyQM cut inside its header", cut(cqm, 100), 162},
      {"CopyQM cut at a block's end", cut(cqm, cqmBlocks[cqmBlocks.size() / 2]), 162},
      {"CopyQM whose run comes up 64 bytes short", runChanged(cqm, 64, true), 162},
      {"CopyQM whose run comes up 64 bytes short, without a CRC", runChanged(withoutCrc(cqm), 64, true), 162},
      {"CopyQM whose run is 64 bytes long, without a CRC", runChanged(withoutCrc(cqm), 64, false), 162},
      {"CopyQM whose last run goes past the disk's end",
       [&] {
         std::vector<uint8_t> longer = withoutCrc(cqm);
         const size_t last = cqmBlocks.back();
         const auto length = static_cast<int16_t>(longer[last] | longer[last + 1] << 8);
         if (length >= 0) return std::vector<uint8_t>{};
         const auto word = static_cast<uint16_t>(length - 1);
         longer[last] = static_cast<uint8_t>(word);
         longer[last + 1] = static_cast<uint8_t>(word >> 8);
         return longer;
       }(),
       162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    const std::string path = Path("damaged");
    WriteBytes(path, toString(c.bytes));
    EXPECT_EQ(FirstCode(path), c.first);
  }
  // The two damaged CopyQM files of a hostile-input round: one flipped bit and one changed run
  // word, each leaving the stream short.
  for (const char* name : {"cqm-garbled-180.cqm", "cqm-shift64.cqm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FirstCode(testing::Fixture(std::string("round3/") + name + ".xz", Path(name))), 162);
  }
}

// A CopyQM file cut short anywhere is damaged, as an ImageDisk or Teledisk file is: no cut lists
// a name, whether it falls inside a block or between two.
TEST_F(ImageFormatsTest, ACopyQmFileCutAnywhereIsDamaged) {
  const std::string raw = Raw("disk.img", 360, 12);
  ASSERT_EQ(FirstCode(raw), 0);
  const std::vector<uint8_t> cqm = FileBytes(Dsktrans(raw, "copyqm", "ibm360", Path("disk.cqm")));
  ASSERT_EQ(FirstCode(Path("disk.cqm")), 0);
  const std::string path = Path("cut.cqm");
  std::map<int, int> codes;
  for (size_t size = 0; size < cqm.size(); ++size) {
    WriteBytes(path, std::string(cqm.begin(), cqm.begin() + static_cast<std::ptrdiff_t>(size)));
    ++codes[FirstCode(path)];
  }
  EXPECT_EQ(codes.count(0), 0u);
  // Cut inside its signature, the file holds no disk at all; after it, a damaged CopyQM file.
  EXPECT_EQ(codes, (std::map<int, int>{{157, 3}, {162, static_cast<int>(cqm.size()) - 3}}));
}

// A CopyQM file that holds the cylinders in use, fewer than the disk's, lists them when their
// CRC holds.
TEST_F(ImageFormatsTest, ACopyQmFileOfTheCylindersInUseListsThem) {
  const std::string raw = Raw("disk.img", 360, 12);
  std::vector<uint8_t> cqm = FileBytes(Dsktrans(raw, "copyqm", "ibm360", Path("disk.cqm")));
  ASSERT_EQ(cqm[0x5A], 40);
  cqm[0x5B] = 42;  // two more cylinders on the disk, not in the file
  cqm[0x84] = static_cast<uint8_t>(cqm[0x84] - 2);
  WriteBytes(Path("used.cqm"), std::string(cqm.begin(), cqm.end()));
  EXPECT_EQ(SeenOn(Path("used.cqm")), SeenOn(raw));
  cqm.resize(cqm.size() - 1);
  WriteBytes(Path("used.cqm"), std::string(cqm.begin(), cqm.end()));
  EXPECT_EQ(FirstCode(Path("used.cqm")), 162);
}

// What is no FAT disk, or no disk at all, says so: a CP/M diskette whose system track has sectors
// of another size than the rest, a text file, a file shorter than a boot sector; a disk whose
// boot sector is text is still read.
TEST_F(ImageFormatsTest, ADiskOfAnotherSystemOrNoDiskAtAllIsNotAFatDisk) {
  testing::CpmImdFile(Path("cpm.imd"));
  // LibDsk reads the file as it was written.
  const std::string scan = Shell("dskscan " + Quoted(Path("cpm.imd")) + " 2>/dev/null");
  EXPECT_NE(scan.find("Sec  26 size  128"), std::string::npos) << scan;
  EXPECT_NE(scan.find("Sec   8 size 1024"), std::string::npos) << scan;
  EXPECT_EQ(FirstCode(Path("cpm.imd")), 157);
  EXPECT_EQ(FirstCode(temp.File("readme.txt", "Disk 3 of 5: the utilities.\r\n")), 157);
  EXPECT_EQ(FirstCode(temp.File("notes.md", "# Notes\n\n" + std::string(3000, 'x') + " \xC3\xBC\n")), 157);
  EXPECT_EQ(FirstCode(temp.File("short.img", std::string(300, '\0'))), 157);
  EXPECT_EQ(FirstCode(temp.File("empty.img")), 157);
  EXPECT_EQ(FirstCode(temp.File("sector.txt", std::string(513, 'x'))), 157);
  // A DOS 1.x diskette is known by its FAT's media byte, whatever its boot sector holds: text
  // there (a label program's note, a boot sector written over) leaves it a disk, and mdir's.
  const std::string old = Raw("old.img", 160, 12);
  std::vector<uint8_t> bytes = FileBytes(old);
  const std::string note = "This diskette holds the utilities. Keep it dry.\r\n";
  for (size_t at = 0; at < 512; ++at) bytes[at] = static_cast<uint8_t>(note[at % note.size()]);
  WriteBytes(old, std::string(bytes.begin(), bytes.end()));
  std::vector<Text> names;
  for (const ToolEntry& entry : ToolListing(old, "::/")) names.push_back(entry.name);
  ASSERT_EQ(names.size(), 13u);
  const Seen seen = SeenOn(old);
  EXPECT_EQ(seen.first, 0);
  EXPECT_EQ(seen.root, names);
  // A raw image cut inside its root directory is still a disk: sector not found.
  testing::MakeImageCutInsideRoot(Path("cut.img"), 40, 32);
  EXPECT_EQ(FirstCode(Path("cut.img")), 0);
}

TEST_F(ImageFormatsTest, AnArchiveWithoutAnImageOrDamagedIsAnErrorForItsDisk) {
  const std::string raw = Raw("disk.img", 720);
  const std::string readme = temp.File("readme", "Not a disk.");
  std::vector<uint8_t> zip = FileBytes(Archive(Path("disk.zip"), {{"DISK.IMG", raw}}));
  std::vector<uint8_t> gz = FileBytes(Compressed(raw, "gz", Path("disk.img.gz")));
  std::vector<uint8_t> xz = FileBytes(Compressed(raw, "xz", Path("disk.img.xz")));
  std::vector<uint8_t> bz2 = FileBytes(Compressed(raw, "bz2", Path("disk.img.bz2")));
  std::vector<uint8_t> sevenZip = FileBytes(Archive(Path("disk.7z"), {{"DISK.IMG", raw}}, true));
  // 41 MB of zeros: more than any image, told by the zip before unpacking, and found by unpacking
  // the gzip stream, which does not tell.
  const std::string zeros = temp.File("zeros", std::string(size_t{41} * 1024 * 1024, '\0'));
  struct Case {
    const char* what;
    std::string path;
    int first;
  };
  const auto damaged = [&](std::vector<uint8_t> bytes, size_t from, const std::string& name) {
    for (size_t i = from; i < from + 64 && i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
    WriteBytes(Path(name), std::string(bytes.begin(), bytes.end()));
    return Path(name);
  };
  const Case cases[] = {
      {"a README alone", Archive(Path("readme.zip"), {{"README.TXT", readme}}), 157},
      {"an archive inside it", Archive(Path("outer.zip"), {{"INNER.ZIP", Path("disk.zip")}}), 157},
      {"an image larger than any disk", Archive(Path("zeros.zip"), {{"ZEROS.IMG", zeros}}), 157},
      {"a gzip stream larger than any disk", Compressed(zeros, "gz", Path("zeros.img.gz")), 157},
      {"a zip that says its image is small", testing::ZerosArchive(Path("lying.zip"), 100, "--lying-size"),
       157},
      {"zip data damaged", damaged(zip, zip.size() / 3, "data.zip"), 162},
      {"gzip data damaged", damaged(gz, gz.size() / 3, "data.img.gz"), 162},
      {"xz data damaged", damaged(xz, xz.size() / 3, "data.img.xz"), 162},
      {"bzip2 data damaged", damaged(bz2, bz2.size() / 3, "data.img.bz2"), 162},
      {"7z data damaged", damaged(sevenZip, 64, "data.7z"), 162},
      {"a zip cut short",
       [&] {
         WriteBytes(Path("cut.zip"),
                    std::string(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(zip.size() / 2)));
         return Path("cut.zip");
       }(),
       162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirstCode(c.path), c.first);
  }
}

TEST_F(ImageFormatsTest, AtariStDiskettesListAsTheToolsListThem) {
  for (const int kilobytes : {360, 720, 1440}) {
    SCOPED_TRACE(kilobytes);
    const std::string image = Path("st.st");
    std::filesystem::remove(image);
    Shell("mkfs.fat -A -n ATARI -C " + Quoted(image) + " " + std::to_string(kilobytes) + " >/dev/null");
    const std::vector<uint8_t> boot = FileBytes(image);
    ASSERT_EQ(boot[0], 0x60);  // a 68000 branch, and no 55AAh
    ASSERT_NE(boot[510] << 8 | boot[511], 0x55AA);
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mmd" + i + "::/SUB");
    Shell("mcopy" + i + Quoted(temp.File("host/GEM.PRG", "x")) + " " +
          Quoted(temp.File("host/DESKTOP.INF", "y")) + " ::/");
    Shell("mcopy" + i + Quoted(temp.File("host/README.DOC", "z")) + " ::/SUB/");
    const Seen seen = SeenOn(image);
    std::vector<Text> root, sub;
    for (const ToolEntry& entry : ToolListing(image, "::/")) root.push_back(entry.name);
    for (const ToolEntry& entry : ToolListing(image, "::/SUB")) sub.push_back(entry.name);
    EXPECT_EQ(seen.first, 0);
    EXPECT_EQ(seen.root, root);
    EXPECT_EQ(seen.sub, sub);
    EXPECT_EQ(seen.label, "ATARI");
  }
  // Without a PC's jump, only a FAT12 diskette's parameter block is taken.
  const std::string big = Path("big.st");
  Shell("mkfs.fat -A -C " + Quoted(big) + " 16384 >/dev/null");
  EXPECT_EQ(FirstCode(big), 157);
}

// A drive whose disk-opening is counted.
class CountedDrives : public DriveLetters {
 public:
  explicit CountedDrives(const std::string& image)
      : drive_([this, image](std::unique_ptr<SectorSource>& source) {
          ++opened;
          return OpenDiskImage(image, nullptr, source);
        }) {}
  DiskDrive* DriveFor(char letter) override { return letter == 'A' ? &drive_ : nullptr; }
  int opened = 0;

 private:
  ImageDrive drive_;
};

TEST_F(ImageFormatsTest, AScanOpensItsDiskOnceAndTheNextScanAfresh) {
  const std::string image = Raw("disk.img", 1440, 60);
  for (const std::string& path : {image, Dsktrans(image, "imd", "ibm1440", Path("disk.imd"))}) {
    SCOPED_TRACE(path);
    CountedDrives drives(path);
    DosState state;
    DirectorySearch counted(drives, state);
    Settings settings;
    FileList files;
    Text directoryPart;
    FileScan scan(counted, state, settings, files, directoryPart);
    const FileScanOutcome outcome = scan.Scan(PastList::Exact);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(files.count, 45);
    EXPECT_EQ(files.pastList, 16);
    EXPECT_EQ(drives.opened, 1);  // the waking search and the search itself
    static_cast<void>(scan.Scan(PastList::Bounded));
    EXPECT_EQ(drives.opened, 2);
    // Outside a scan every search reads the disk afresh.
    SearchRecord record;
    ASSERT_EQ(counted.FindFirst("A:\\*.*", kEverything, record), 0);
    ASSERT_EQ(counted.FindFirst("A:\\SUB\\*.*", kEverything, record), 0);
    EXPECT_EQ(drives.opened, 4);
  }
}

}  // namespace
}  // namespace tagmora
