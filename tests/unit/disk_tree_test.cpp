// A walk of a disk's whole tree: every entry at every depth as the FAT tools list it, the
// volume's digest as sha256sum gives it for the same bytes in any image form, each file's
// digests as sha1sum and a CRC-32 tool give them, and damaged trees walked to an end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/dos_errors.h"
#include "support/fat_tools.h"
#include "support/hex.h"
#include "support/image_files.h"
#include "support/temp_dir.h"
#include "support/tiny_fat.h"

namespace tagmora {
namespace {

using testing::Hex;
using testing::Quoted;
using testing::Shell;
using testing::TempDir;
using testing::TinyFat;
using testing::ToolTreeEntry;

// What one walk gives back: its return code, the entries in the order they were handed on, and the
// survey the walk filled in.
struct Walked {
  int code = 0;
  std::vector<TreeEntry> entries;
  VolumeSurvey survey;
};

// Opens the host path, an image or a folder, and walks it without a way to stop, as the null
// second member of the request means no callback. A code of 0 is a finished walk. `contents` asks
// for each file's digests as well.
Walked Walk(const std::string& hostPath, bool contents = false) {
  Walked walked;
  const std::unique_ptr<DiskDrive> drive = OpenDriveAt(hostPath);
  walked.code = drive->WalkTree(
      TreeRequest{contents, nullptr}, [&](const TreeEntry& entry) { walked.entries.push_back(entry); },
      walked.survey);
  return walked;
}

// The first word of a tool's answer: the digest sha256sum or sha1sum prints.
std::string FirstWord(const std::string& text) {
  // With no space or newline in the text, find_first_of gives npos and the whole text is returned.
  return text.substr(0, text.find_first_of(" \n"));
}

// Puts a walked entry in the form of the tools' listing, so that whole lists can be compared with
// one ==.
ToolTreeEntry AsTools(const TreeEntry& entry) {
  ToolTreeEntry out;
  out.path = entry.path;
  out.name = entry.name;
  out.longName = entry.longName;
  out.size = entry.size;
  out.attribute = entry.attribute;
  // The time is packed as DOS does it, the date in the high 16 bits and the time of day in the low
  // 16. The date holds years since 1980 in 7 bits, the month in 4 and the day in 5.
  const uint32_t date = entry.time >> 16, time = entry.time & 0xFFFF;
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980 + (date >> 9), (date >> 5) & 15, date & 31);
  out.date = text;
  // The hour is the top 5 bits and the minute the next 6: 6BC0h gives 13:30. The low 5 bits, the
  // seconds in steps of two, are left out of the comparison.
  std::snprintf(text, sizeof text, "%u:%02u", time >> 11, (time >> 5) & 63);
  out.time = text;
  return out;
}

class DiskTreeTest : public ::testing::Test {
 protected:
  // A 1.44 MB diskette with four levels of directories, hidden, system and read-only entries, a
  // VFAT long name, a name in small letters and a file of many clusters.
  std::string ToolMadeDisk() {
    const std::string image = temp.path() + "/tree.img";
    const std::string i = " -i " + Quoted(image) + " ";
    // -C creates the image file, and -v gives it a volume label. The label is no entry of the
    // tree: the listing test counts only files and directories.
    Shell("mformat -C -f 1440 -v TREE -N 12345678" + i + "::");
    // Each parent is named before its children, as a directory can only be made in one that
    // exists.
    Shell("mmd" + i + "::/GAMES ::/GAMES/ARCADE ::/GAMES/ARCADE/OLD ::/GAMES/ARCADE/OLD/DEEP ::/SECRET");
    const std::string small = temp.File("small.txt", "brixel\n");
    std::string big(70000, '\0');
    // The pattern repeats every 251 bytes, which does not divide a 512-byte cluster, so each of
    // the file's 137 clusters differs from the others and one read out of order would change the
    // file's digests.
    for (size_t n = 0; n < big.size(); ++n) big[n] = static_cast<char>(n * 7 % 251);
    const std::string large = temp.File("large.bin", big);
    Shell("mcopy" + i + Quoted(small) + " ::/GAMES/ARCADE/OLD/DEEP/BRIXEL.EXE");
    Shell("mcopy" + i + Quoted(large) + " ::/GAMES/ARCADE/BIG.DAT");
    // The inner quotes keep the shell from splitting the name at its spaces.
    Shell("mcopy" + i + Quoted(small) + " '::/Read Me First.txt'");
    Shell("mcopy" + i + Quoted(small) + " ::/lower.txt");
    Shell("mcopy" + i + Quoted(small) + " ::/SECRET/KEY.SYS");
    Shell("mcopy" + i + Quoted(small) + " ::/IO.SYS");
    Shell("mattrib" + i + "+h +s ::/IO.SYS");
    Shell("mattrib" + i + "+h ::/SECRET");
    Shell("mattrib" + i + "+r ::/lower.txt");
    return image;
  }

  // GoogleTest makes a new fixture for each test, so no test sees another's files.
  TempDir temp;
};

TEST_F(DiskTreeTest, EveryEntryAtEveryDepthIsTheToolsListing) {
  const std::string image = ToolMadeDisk();
  const Walked walked = Walk(image);
  ASSERT_EQ(walked.code, 0);
  std::vector<ToolTreeEntry> found;
  for (const TreeEntry& entry : walked.entries) found.push_back(AsTools(entry));
  const std::vector<ToolTreeEntry> expected = testing::ToolTree(image);
  // The vectors are compared in order, so the walk must also visit the entries in the sequence in
  // which the tools list them.
  EXPECT_EQ(found, expected);
  // The 5 directories and 6 files of ToolMadeDisk. Without a fixed count, two empty lists would
  // pass as equal.
  ASSERT_EQ(expected.size(), 11u) << "the tools should list the whole tree";

  const VolumeSurvey& survey = walked.survey;
  EXPECT_EQ(survey.fileSystem, "FAT12");
  EXPECT_EQ(survey.files, 6u);
  EXPECT_EQ(survey.directories, 5u);
  EXPECT_EQ(survey.directoriesCut, 0u);
  ASSERT_TRUE(survey.geometry);
  EXPECT_EQ(survey.geometry->sectors, 2880u);
  EXPECT_EQ(survey.geometry->sectorsPerTrack, 18u);
  EXPECT_EQ(survey.geometry->heads, 2u);
  ASSERT_TRUE(survey.bytesFree && survey.bytesUsed);
  EXPECT_EQ(*survey.bytesFree, testing::ToolBytesFree(image));
  // A 1.44 MB volume has 2880 sectors, less 1 for the boot sector, 18 for two FATs of 9, and 14
  // for a root directory of 224 entries of 32 bytes: 2847 clusters of one sector each.
  EXPECT_EQ(*survey.bytesUsed + *survey.bytesFree, uint64_t{2847} * 512);
}

TEST_F(DiskTreeTest, TheDigestIsTheVolumesBytesInEveryForm) {
  const std::string image = ToolMadeDisk();
  const std::string expected = FirstWord(Shell("sha256sum " + Quoted(image)));
  // The same volume with bytes after its end, and as ImageDisk and Teledisk files.
  const std::string longer = temp.path() + "/longer.img";
  std::filesystem::copy_file(image, longer);
  // Growing the file adds 4096 zero bytes past the volume's end. They would change a digest of the
  // whole file, so an equal digest shows that only the volume's own sectors are counted.
  std::filesystem::resize_file(longer, std::filesystem::file_size(image) + 4096);
  const std::string forms[] = {
      image,
      longer,
      testing::Dsktrans(image, "imd", "ibm1440", temp.path() + "/tree.imd"),
      testing::Dsktrans(image, "tele", "ibm1440", temp.path() + "/tree.td0"),
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    const Walked walked = Walk(form);
    ASSERT_EQ(walked.code, 0);
    EXPECT_EQ(Hex(walked.survey.digest), expected);
    EXPECT_EQ(walked.survey.unreadableSectors, 0u);
  }
}

TEST_F(DiskTreeTest, AnUnreadableSectorIsDigestedAsZerosAndCounted) {
  const std::string image = ToolMadeDisk();
  std::vector<uint8_t> raw = testing::FileBytes(image);
  // The last sector of the disk has no data in the ImageDisk file.
  const std::string imd = testing::ImdFile(raw, {80, 2, 18}, [](int cylinder, int head, int number) {
    return cylinder == 79 && head == 1 && number == 18 ? uint8_t{0} : uint8_t{0xFF};
  });
  // Sector 18 of cylinder 79, head 1 is number 2879 from 0, the last 512 bytes of the image.
  // Clearing them in the raw copy gives the bytes that the walk is expected to digest in place of
  // the hole.
  std::fill(raw.end() - 512, raw.end(), 0);
  const std::string zeroed = temp.File("zeroed.img", std::string(raw.begin(), raw.end()));
  const Walked walked = Walk(temp.File("hole.imd", imd));
  // A sector that cannot be read is counted in the survey; it does not make the walk fail.
  ASSERT_EQ(walked.code, 0);
  EXPECT_EQ(walked.survey.unreadableSectors, 1u);
  EXPECT_EQ(Hex(walked.survey.digest), FirstWord(Shell("sha256sum " + Quoted(zeroed))));
}

TEST_F(DiskTreeTest, ContentsGiveEachFilesSha1AndCrc32) {
  const std::string image = ToolMadeDisk();
  const Walked walked = Walk(image, true);
  ASSERT_EQ(walked.code, 0);
  int files = 0;
  for (const TreeEntry& entry : walked.entries) {
    SCOPED_TRACE(entry.path);
    // Directories are handed on without digests even when contents are asked for.
    if ((entry.attribute & kAttrDirectory) != 0) {
      EXPECT_FALSE(entry.sha1 || entry.crc32);
      continue;
    }
    ++files;
    std::string dosPath = entry.path;
    // The walk's paths use backslashes, while mtools is given the same path with slashes after
    // `::`.
    for (char& c : dosPath) c = c == '\\' ? '/' : c;
    const std::string copy = temp.path() + "/copy";
    // Clears the last file's copy, so that a failed mcopy cannot leave old bytes to be digested as
    // this file's.
    std::filesystem::remove(copy);
    Shell("mcopy -n -i " + Quoted(image) + " " + Quoted("::" + dosPath) + " " + Quoted(copy));
    ASSERT_TRUE(entry.sha1 && entry.crc32);
    EXPECT_EQ(Hex(*entry.sha1), FirstWord(Shell("sha1sum " + Quoted(copy))));
    char crc[16];
    // Eight digits with leading zeros, to match the form the Python line prints.
    std::snprintf(crc, sizeof crc, "%08x", *entry.crc32);
    EXPECT_EQ(crc,
              FirstWord(Shell("python3 -c 'import sys, zlib; print(\"%08x\" % zlib.crc32(open(sys.argv[1], "
                              "\"rb\").read()))' " +
                              Quoted(copy))));
  }
  // Shows that the loop really checked files; a walk that gave none would otherwise pass.
  EXPECT_EQ(files, 6);
}

TEST_F(DiskTreeTest, DamagedTreesAreWalkedToAnEndEachDirectoryOnce) {
  struct Case {
    const char* what;
    // A plain function pointer, so the damage functions below can capture nothing and work only on
    // the volume they are given.
    void (*damage)(TinyFat& fat);
    int entries;  // what the walk hands on
    uint32_t cut;
  };
  const Case cases[] = {
      {"a subdirectory that is its own parent's cluster",
       [](TinyFat& fat) {
         // Cluster 0 as the first argument is the root. LOOP sits inside A, whose cluster is 2,
         // and points at cluster 2 again. Both entries are handed on, but A is not entered a
         // second time: 2 entries, 1 cut.
         fat.Subdirectory(0, 0, "A", 2);
         fat.Entry(2, 2, "LOOP", 0x10, 2);
       },
       2, 1},
      {"two entries for one directory",
       [](TinyFat& fat) {
         // A and B share cluster 2, so the file F in it must be listed once, not once for each
         // name: A, B and F make 3.
         fat.Subdirectory(0, 0, "A", 2);
         fat.Entry(0, 1, "B", 0x10, 2);
         fat.Entry(2, 2, "F", 0x20);
       },
       3, 1},
      {"a chain that runs into another directory",
       [](TinyFat& fat) {
         // Slots 0 and 1 of a subdirectory are `.` and `..`. Files in slots 2 to 15 leave no empty
         // entry to end B's listing early, so the walk has to follow the FAT from 3 to 2, which is
         // A's cluster. A, B and the 14 files make 16.
         fat.Subdirectory(0, 0, "A", 2);
         fat.Subdirectory(0, 1, "B", 3);
         for (int i = 2; i < 16; ++i) fat.Entry(3, i, "F" + std::to_string(i), 0x20);
         fat.SetFat(3, 2);
       },
       16, 1},
      {"a subdirectory at cluster 0, the root", [](TinyFat& fat) { fat.Entry(0, 0, "ROOT", 0x10, 0); }, 1, 1},
      {"a subdirectory past the last cluster", [](TinyFat& fat) { fat.Entry(0, 0, "FAR", 0x10, 4000); }, 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFat fat;
    c.damage(fat);
    const Walked walked = Walk(temp.File("damaged.img", std::string(fat.bytes.begin(), fat.bytes.end())));
    // Damage does not fail the walk: it returns 0 and tells of the trouble through directoriesCut.
    ASSERT_EQ(walked.code, 0);
    EXPECT_EQ(walked.entries.size(), static_cast<size_t>(c.entries));
    EXPECT_EQ(walked.survey.directoriesCut, c.cut);
  }
}

TEST_F(DiskTreeTest, AFileWhoseChainDoesNotHoldItHasNoDigests) {
  TinyFat fat;
  std::string good(700, '\0');
  for (size_t n = 0; n < good.size(); ++n) good[n] = static_cast<char>('a' + n % 26);
  // Data clusters are numbered from 2, so the first data sector is cluster 2. The 700 bytes run on
  // into cluster 3, as GOOD.BIN's chain says.
  std::copy(good.begin(), good.end(), fat.bytes.begin() + fat.DataSector() * TinyFat::kSector);
  struct Case {
    const char* name;
    uint16_t cluster;
    uint32_t size;
    std::vector<uint16_t> fat;  // the FAT's entries from `cluster` on
    bool digested;
  };
  // FFFh ends a FAT12 chain. A file has digests only if its chain is exactly as long as its size
  // needs: 700 bytes take two 512-byte clusters, 2 and 3, then the end. EMPTY.BIN needs no cluster
  // and has none, so it is digested too.
  const Case cases[] = {
      {"GOOD.BIN", 2, 700, {3, 0xFFF}, true},     {"EMPTY.BIN", 0, 0, {}, true},
      {"LOOP.BIN", 4, 0xFFFFFFFF, {4}, false},     // a cluster that points at itself, 4 GB claimed
      {"LOOP2.BIN", 5, 4000, {6, 5}, false},       // two that point at each other
      {"SHORT.BIN", 7, 1024, {0xFFF}, false},      // the chain ends before the file does
      {"LONG.BIN", 8, 100, {9, 0xFFF}, false},     // it goes on past the file's end
      {"FREE.BIN", 10, 1000, {0}, false},          // into a free cluster
      {"HUGE.BIN", 11, 1u << 20, {0xFFF}, false},  // more clusters than the volume has
      {"OUTSIDE.BIN", 4000, 10, {}, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string name(c.name);
    const size_t dot = name.find('.');
    // A directory entry keeps the name padded to 8 characters with the extension straight after it
    // and no dot: GOOD.BIN becomes `GOOD    BIN`.
    fat.Entry(0, index++, (name.substr(0, dot) + "        ").substr(0, 8) + name.substr(dot + 1), 0x20,
              c.cluster, c.size);
    // Writes the chain into consecutive FAT entries. For LOOP2.BIN entry 5 gets 6 and entry 6 gets
    // 5. OUTSIDE.BIN has an empty list, so nothing is written for its cluster 4000.
    for (size_t k = 0; k < c.fat.size(); ++k) fat.SetFat(c.cluster + static_cast<uint32_t>(k), c.fat[k]);
  }
  const Walked walked = Walk(temp.File("chains.img", std::string(fat.bytes.begin(), fat.bytes.end())), true);
  ASSERT_EQ(walked.code, 0);
  // The loop below pairs entries with cases by index, which holds because each case took the next
  // root slot. A different count must stop the test before that.
  ASSERT_EQ(walked.entries.size(), std::size(cases));
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].name);
    const TreeEntry& entry = walked.entries[n];
    EXPECT_EQ(entry.sha1.has_value(), cases[n].digested);
    EXPECT_EQ(entry.crc32.has_value(), cases[n].digested);
  }
  EXPECT_EQ(Hex(*walked.entries[0].sha1), FirstWord(Shell("sha1sum " + Quoted(temp.File("good", good)))));
  EXPECT_EQ(Hex(*walked.entries[1].sha1), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(DiskTreeTest, AWalkEndsWhereItsStopAsks) {
  const std::string image = ToolMadeDisk();
  const std::string folder = temp.Folder("folder");
  temp.File("folder/SUB/A.TXT", "a");
  temp.File("folder/B.TXT", "b");
  // An image and a host folder are both tried, as the stop must work for either kind of disk.
  for (const std::string& disk : {image, folder}) {
    for (const bool contents : {false, true}) {
      for (const int asks : {1, 3}) {
        SCOPED_TRACE(disk + (contents ? " with contents" : "") + ", stopped at ask " + std::to_string(asks));
        int asked = 0;
        std::vector<TreeEntry> entries;
        VolumeSurvey survey;
        const std::unique_ptr<DiskDrive> drive = OpenDriveAt(disk);
        // The callback counts its calls and says stop from call `asks` on. An equal count
        // afterwards shows that the walk did not ask again once told to stop.
        const int code = drive->WalkTree(
            TreeRequest{contents, [&] { return ++asked >= asks; }},
            [&](const TreeEntry& entry) { entries.push_back(entry); }, survey);
        EXPECT_EQ(code, kTreeWalkStopped);
        EXPECT_EQ(asked, asks);
        // At most one entry may come between two asks: a stop at the first ask leaves none, and a
        // stop at the third leaves no more than two.
        EXPECT_LT(entries.size(), static_cast<size_t>(asks));
      }
    }
  }
}

TEST_F(DiskTreeTest, NoDirectoryDeeperThanDosReachesIsEntered) {
  TinyFat fat(200);
  fat.Subdirectory(0, 0, "D", 2);
  // Builds a chain of 149 nested directories, at clusters 2 to 150, each holding the next in slot
  // 2.
  for (uint16_t cluster = 2; cluster < 150; ++cluster) {
    fat.Subdirectory(cluster, 2, "D", static_cast<uint16_t>(cluster + 1));
    // Slot 1 of the new directory is its `..`, pointed here at the parent's cluster so that the
    // tree is sound and only its depth is unusual.
    fat.Entry(cluster + 1u, 1, "..", 0x10, cluster);
  }
  const Walked walked = Walk(temp.File("deep.img", std::string(fat.bytes.begin(), fat.bytes.end())));
  ASSERT_EQ(walked.code, 0);
  // The count ends one past kDeepestDirectory although the chain goes on. Only one directory is
  // cut, because nothing below the one that is not entered is ever seen.
  EXPECT_EQ(walked.survey.directories, static_cast<uint32_t>(kDeepestDirectory) + 1);
  EXPECT_EQ(walked.survey.directoriesCut, 1u);
}

TEST_F(DiskTreeTest, ADiskThatIsNoVolumeIsTheSearchesError) {
  const Walked walked = Walk(temp.File("text.img", std::string(4096, 'x')));
  // The error met in opening the volume comes back as the walk's own code, with no entry handed on
  // before it.
  EXPECT_EQ(walked.code, kUnknownMedia);
  EXPECT_TRUE(walked.entries.empty());
}

TEST_F(DiskTreeTest, AFolderIsWalkedByTheHostNameRules) {
  const std::string root = temp.Folder("folder");
  temp.File("folder/GAMES/ARCADE/OLD/DEEP/brixel.exe", "brixel\n");
  temp.File("folder/Read Me.txt", "read me\n");
  temp.File("folder/.hidden", "");
  const std::string locked = temp.File("folder/LOCKED.TXT", "x");
  // Taking away the owner's write permission is what should show as the DOS read-only attribute.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // A link back to the folder itself: a directory entered once.
  std::filesystem::create_directory_symlink("../..", root + "/GAMES/ARCADE/UP");
  const Walked walked = Walk(root, true);
  ASSERT_EQ(walked.code, 0);
  // Keyed by path, so the checks do not depend on the order in which the folder is walked. The
  // pointers stay good because `walked.entries` does not change afterwards.
  std::map<std::string, const TreeEntry*> byPath;
  for (const TreeEntry& entry : walked.entries) byPath[entry.path] = &entry;
  // A missing path is recorded as a failure and answered with an empty entry, so the remaining
  // checks still run instead of following a null pointer.
  const auto at = [&](const std::string& path) -> const TreeEntry& {
    EXPECT_TRUE(byPath.count(path)) << path;
    static const TreeEntry none;
    return byPath.count(path) != 0 ? *byPath[path] : none;
  };
  EXPECT_EQ(at("\\GAMES\\ARCADE\\OLD\\DEEP\\BRIXEL.EXE").longName, "brixel.exe");
  EXPECT_EQ(at("\\GAMES\\ARCADE\\OLD\\DEEP\\BRIXEL.EXE").size, 7u);
  EXPECT_EQ(at("\\README~1.TXT").longName, "Read Me.txt");
  EXPECT_EQ(at("\\HIDDEN~1").attribute & kAttrHidden, kAttrHidden);
  EXPECT_EQ(at("\\HIDDEN~1").longName, ".hidden");
  EXPECT_EQ(at("\\LOCKED.TXT").attribute & kAttrReadOnly, kAttrReadOnly);
  // The link is listed as an ordinary directory but not entered, which is the one cut counted
  // below.
  EXPECT_EQ(at("\\GAMES\\ARCADE\\UP").attribute, kAttrDirectory);
  // GAMES, ARCADE, OLD, DEEP, UP and the four files.
  EXPECT_EQ(walked.entries.size(), 9u);
  EXPECT_EQ(walked.survey.directoriesCut, 1u);
  EXPECT_EQ(walked.survey.fileSystem, "folder");
  EXPECT_FALSE(walked.survey.geometry);
  ASSERT_TRUE(at("\\README~1.TXT").sha1);
  EXPECT_EQ(Hex(*at("\\README~1.TXT").sha1), FirstWord(Shell("sha1sum " + Quoted(root + "/Read Me.txt"))));
}

TEST_F(DiskTreeTest, AFoldersDigestIsItsListingInAnyOrder) {
  // Makes a folder with the given files, all with the same bytes and times, and returns its
  // digest. Each list must have a file under SUB, or there is no SUB whose time can be set.
  const auto make = [&](const std::string& name, const std::vector<std::string>& files) {
    for (const std::string& file : files) temp.File(name + "/" + file, "same");
    for (const std::string& file : files) {
      // The same times, whatever order they were made in.
      std::filesystem::last_write_time(temp.path() + "/" + name + "/" + file,
                                       std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 30)));
    }
    // Set last, since making a file in SUB changes the folder's own time.
    std::filesystem::last_write_time(temp.path() + "/" + name + "/SUB",
                                     std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 30)));
    return Walk(temp.path() + "/" + name).survey.digest;
  };
  const auto one = make("one", {"A.TXT", "SUB/B.TXT", "C.TXT"});
  const auto two = make("two", {"C.TXT", "SUB/B.TXT", "A.TXT"});
  const auto three = make("three", {"A.TXT", "SUB/B.TXT", "D.TXT"});
  // `two` has the same files made in another order. `three` differs from `one` only in a name,
  // D.TXT for C.TXT, so the names must be part of the digest.
  EXPECT_EQ(one, two);
  EXPECT_NE(one, three);
}

}  // namespace
}  // namespace tagmora
