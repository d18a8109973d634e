// The directory scan over real folders: the search path, the 45-entry limit, the sort, the
// "." and ".." entries, and every way a search can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "labels/directory_scan.h"
#include "labels_fixture.h"
#include "platform/host/host_drive.h"
#include "platform/keys.h"
#include "support/fat_tools.h"
#include "support/tiny_fat.h"
#include "tui/dos_error.h"

namespace tagmora {
namespace {

using testing::LabelsTest;

// Runs the directory scan over temporary folders and disk images and compares the sorted list, the
// counters, the error state and the screen with what the drive holds. The settings give the search
// path and mask, the scan takes up to 45 matches in directory order, sorts them by name and counts
// the ones it left out. A scan that has something to report waits in a box, so a test either
// queues an Escape first or lets the script run out and reads the screen. The comparison and the
// sort are also tested alone, on entries made here that differ in nothing but their names.
FileEntry Named(const std::string& name) {
  return FileEntry{0x20, 0, 0, name};
}

TEST(NameLessTest, BytesDecideThenLength) {
  // Bytes compare as unsigned, so 0x80 comes after "Z" (0x5A), where a signed char would put it
  // first. When one name begins the other, the shorter is less, and equal names are not less
  // either way, as a sort needs.
  const struct {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"ALPHA", "ALPHA.BAS", true},
      {"ALPHA.BAS", "ALPHA", false},
      {"ALPHA.BAS", "ZETA.TXT", true},
      {".", "..", true},
      {"..", "0", true},
      {"Z", "\x80", true},
      {"\x80", "Z", false},
      {"SAME", "SAME", false},
      {"", "A", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameLess(Named(c.a), Named(c.b)), c.less) << c.a << " < " << c.b;
  }
}

class ScanTest : public LabelsTest {
 protected:
  // Puts names into the program's list without a drive. The count goes back to 0 first and then
  // bounds the list, since slots past it can still hold entries of a longer earlier round.
  void FillList(const std::vector<std::string>& names) {
    FileList& files = t.program.files;
    files.count = 0;
    for (const std::string& name : names) {
      files.entries[static_cast<size_t>(files.count++)] = std::make_unique<FileEntry>(Named(name));
    }
    files.ordering = NameLess;
  }
};

TEST_F(ScanTest, SortOrdersAnyListAndKeepsEveryEntry) {
  std::mt19937 random(7);
  // Seven characters and one to four per name make duplicates and common beginnings frequent; the
  // fixed seed gives the same lists on each run.
  const std::string alphabet = ".AB0Z~\x80";
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names(random() % kMaxScanEntries + 1);
    for (std::string& name : names) {
      name.resize(random() % 4 + 1);
      for (char& ch : name) ch = alphabet[random() % alphabet.size()];
    }
    FillList(names);
    t.program.scanner.SortFileList();
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return NameLess(Named(a), Named(b)); });
    ASSERT_EQ(ListedNames(), expected) << "round " << round;
  }
}

TEST_F(ScanTest, SearchSpecJoinsBaseDirectoryAndMask) {
  const struct {
    const char* scanBase;
    const char* directory;
    const char* mask;
    const char* spec;
    const char* directoryPart;
  } cases[] = {
      {"A:\\", "GAMES", "*.COM", "A:\\GAMES\\*.COM", "A:\\"},
      {"A:\\", "", "*.COM", "A:\\*.COM", "A:\\"},
      {"B:", "", "*.*", "B:*.*", "B:"},
      {"A:\\OLD\\NAME.TXT", "SUB", "*.*", "A:\\OLD\\SUB\\*.*", "A:\\OLD\\"},
      // A long path and the longest mask fit whole.
      {"A:\\", "LONGDIR1\\LONGDIR2\\LONGDIR3\\LONGDIR4", "ABCDEFGH.XYZ",
       "A:\\LONGDIR1\\LONGDIR2\\LONGDIR3\\LONGDIR4\\ABCDEFGH.XYZ", "A:\\"},
      // Only a longer base, from a hand-made settings file, is cut.
      {"A:\\LONGBASE\\MORE\\", "LONGDIR1\\LONGDIR2\\LONGDIR3\\LONGDIR4", "*.*",
       "A:\\LONGBASE\\MORE\\LONGDIR1\\LONGDIR2\\LONGDIR3\\LONGDIR4", "A:\\LONGBASE\\MORE\\"},
  };
  for (const auto& c : cases) {
    t.program.settings.scanBase = c.scanBase;
    t.program.settings.directoryPath = c.directory;
    t.program.settings.fileMask = c.mask;
    // The directory part is the base up to its last backslash or colon, so NAME.TXT is dropped
    // from the fourth base. In the last row base and directory take 17 + 35 = 52 characters and
    // the mask would make it 56; the result stops at 52 and the mask is lost.
    t.program.scanner.BuildSearchSpec();
    EXPECT_EQ(t.program.scanner.SearchSpec(), c.spec);
    EXPECT_EQ(t.program.scanDirectoryPart, c.directoryPart);
    EXPECT_LE(t.program.scanner.SearchSpec().size(), kSearchSpecMax);
  }
}

TEST_F(ScanTest, SixtyEntriesGiveTheFirstFortyFiveInDirectoryOrderSorted) {
  for (int i = 0; i < 60; ++i) drive.File("f" + std::to_string(i) + ".txt");
  std::vector<std::string> hostOrder;
  // A folder's own order differs between hosts, so the expected names are read through the same
  // kind of drive instead of being written out.
  static_cast<void>(HostDrive(drive.path()).ListNames("", [&](std::string_view name) {
    std::string upper(name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    hostOrder.push_back(upper);
  }));
  ASSERT_EQ(hostOrder.size(), 60u);
  // The cut comes before the sort: the list takes the first 45 names in directory order, not the
  // 45 lowest.
  std::vector<std::string> expected(hostOrder.begin(), hostOrder.begin() + 45);
  std::sort(expected.begin(), expected.end());

  ASSERT_TRUE(Scan());
  EXPECT_EQ(ListedNames(), expected);
  EXPECT_TRUE(t.program.files.entriesAllocated);
  EXPECT_FALSE(t.program.flags.errorReported);
  EXPECT_EQ(t.program.dos.dosError, 0);
  // The names past the 45 are counted.
  EXPECT_EQ(t.program.files.pastList, 15);
  EXPECT_FALSE(t.program.files.pastListOpen);
}

// The count of the names past the 45 stops at kNamesCountedMost names in all, and says so.
TEST_F(ScanTest, TheCountPastTheListStopsAtTheMost) {
  for (int i = 0; i < kNamesCountedMost; ++i)
    std::ofstream(drive.path() + "/F" + std::to_string(i) + ".TXT").close();
  ASSERT_TRUE(Scan());
  EXPECT_EQ(t.program.files.count, 45);
  // The limit includes the 45 listed names, so the count past them can reach the limit less 45 and
  // no further.
  EXPECT_EQ(t.program.files.pastList, kNamesCountedMost - 45);
  EXPECT_FALSE(t.program.files.pastListOpen) << "every name was counted";
  // The entries of a finished scan stay allocated, so they are released before the list is filled
  // again.
  t.program.files.Release();

  drive.File("ONE.MOR");
  ASSERT_TRUE(Scan());
  EXPECT_EQ(t.program.files.count, 45);
  // The extra file leaves both numbers as they were; just the open flag tells that the count is a
  // lower bound.
  EXPECT_EQ(t.program.files.pastList, kNamesCountedMost - 45);
  EXPECT_TRUE(t.program.files.pastListOpen) << "one more than the most";
  EXPECT_FALSE(t.program.flags.errorReported);
}

// Whether a fill succeeds, and what it lists, is what a search that read no further than the
// 46th name gives: a directory that cannot be read past that ends the count, not the fill, and
// one that cannot be read there fails it as before. A root directory of 16 entries a sector,
// cut short after 48 of them.
TEST_F(ScanTest, ADirectoryThatCannotBeReadPastThe46thNameStillFills) {
  const struct {
    const char* what;
    int hidden;  // the first files, which no fill lists
    bool fills;
    int pastList;
  } cases[] = {
      {"the 47th and 48th names read, the 49th not", 0, true, 3},
      {"the 46th name not read", 3, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ProgramOnFolder on;
    const std::string image = on.drive.path() + "/disk.img";
    // Entries 1 to 48 can be read. With none hidden, 45 are listed and 46 to 48 give the 3 counted
    // past them. With three hidden, entries 4 to 48 fill the 45 exactly, so the 46th name would be
    // entry 49, past the cut, and the scan fails with nothing listed.
    testing::MakeImageCutInsideRoot(image, 60, 48, c.hidden);
    on.t.platform.SetDrive('A', image);
    // Stop where an error would wait to be read.
    const bool ended = on.t.Until([&] { on.t.program.scanner.ScanDirectory(); });
    const Program& p = on.t.program;
    EXPECT_EQ(ended, c.fills);
    EXPECT_EQ(p.flags.errorReported, !c.fills);
    EXPECT_EQ(p.dos.dosError, c.fills ? 0 : 158);
    EXPECT_EQ(p.files.count, c.fills ? 45 : 0);
    EXPECT_EQ(p.files.pastList, c.pastList);
    EXPECT_EQ(p.files.pastListOpen, c.fills) << "the rest could not be read";
  }
}

TEST_F(ScanTest, FortyFiveEntriesLeaveNothingPastTheList) {
  // Exactly full: the search for a 46th name meets the directory's end, which is not an error.
  for (int i = 0; i < 45; ++i) drive.File("f" + std::to_string(i) + ".txt");
  ASSERT_TRUE(Scan());
  EXPECT_EQ(t.program.files.count, 45);
  EXPECT_EQ(t.program.files.pastList, 0);
}

TEST_F(ScanTest, AnImageGivesTheFirstFortyFiveOfItsOwnDirectoryOrder) {
  // mcopy writes the names in the order given, which is neither sorted nor the host's.
  const std::string image = drive.path() + "/disk.img";
  testing::Shell("mformat -f 1440 -C -i " + testing::Quoted(image) + " ::");
  std::string names;
  // 7 and 61 share no factor, so i * 7 % 61 gives 1 to 60 once each in a mixed order: 60, 59 and
  // 58 become 54, 47 and 40.
  for (int i = 60; i > 0; --i)
    names += " " + testing::Quoted(drive.File("host/N" + std::to_string(i * 7 % 61) + ".TXT"));
  testing::Shell("mcopy -i " + testing::Quoted(image) + names + " ::/");
  std::vector<std::string> expected;
  // The order is read back from the image itself, then cut to 45 before the sort, in the same
  // sequence as the scan.
  for (const testing::ToolEntry& e : testing::ToolListing(image, "::/")) expected.push_back(e.name);
  ASSERT_EQ(expected.size(), 60u);
  expected.resize(45);
  std::sort(expected.begin(), expected.end());
  t.platform.SetDrive('A', image);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(ListedNames(), expected);
}

TEST_F(ScanTest, SubdirectoryListsItsDotEntriesFirst) {
  drive.File("SUB/readme.txt");
  drive.File("top.txt");
  t.program.settings.directoryPath = "SUB";
  ASSERT_TRUE(Scan());
  // The dot is 0x2E, below digits and letters, so the name order alone puts these two first.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{".", "..", "README.TXT"}));
  EXPECT_EQ(t.program.files.entries[0]->attribute, 0x10);
  EXPECT_EQ(t.program.scanner.SearchSpec(), "A:\\SUB\\*.*");
}

TEST_F(ScanTest, RootListsDirectoriesAndFilesButNoDotEntries) {
  drive.Folder("GAMES");
  drive.File("zeta.txt", "12345");
  drive.File("alpha");
  drive.File("alpha.bas");
  ASSERT_TRUE(Scan());
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALPHA", "ALPHA.BAS", "GAMES", "ZETA.TXT"}));
  // Indexes count in sorted order: GAMES is at 2 and ZETA.TXT, with its five bytes, at 3.
  EXPECT_EQ(t.program.files.entries[2]->attribute, 0x10);
  EXPECT_EQ(t.program.files.entries[3]->size, 5);
}

TEST_F(ScanTest, MaskFiltersTheListing) {
  drive.File("a.com");
  drive.File("b.exe");
  drive.File("c.com");
  t.program.settings.fileMask = "*.COM";
  ASSERT_TRUE(Scan());
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A.COM", "C.COM"}));
}

TEST_F(ScanTest, NoticeBlinksWhileTheDriveWorksAndTheScreenComesBack) {
  drive.Folder("EMPTY");
  t.program.settings.directoryPath = "EMPTY";
  // Stop inside the "No files found" box, which waits for Escape over the notice.
  EXPECT_FALSE(Scan());
  const ColorScheme& colors = t.colors();
  // Integer division makes this 40 - 20 - 3 = 17, the column of the frame's left corner; the text
  // row is checked one column further in.
  const int col = 40 - 41 / 2 - 3;  // the 41-character notice
  EXPECT_EQ(t.screen().Cell(8, col).ch, 0xC9);
  EXPECT_EQ(t.screen().Cell(8, col).attr, colors.noticeFrame);
  EXPECT_EQ(t.screen().Cell(9, col + 1).attr, colors.noticeText | kBlink);
  EXPECT_EQ(RowShowing("No files found in A:\\EMPTY\\*.*"), 12);
}

TEST_F(ScanTest, EmptySubdirectoryIsReportedAndEndsEmpty) {
  drive.Folder("EMPTY");
  t.program.settings.directoryPath = "EMPTY";
  const std::vector<TextCell> before = Cells();
  t.platform.Key(key::Escape);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(t.program.files.count, 0);
  EXPECT_EQ(t.program.files.entries[0], nullptr);
  // Set although no entry exists: the flag tells that a scan has used the list, not that it found
  // something.
  EXPECT_TRUE(t.program.files.entriesAllocated);
  EXPECT_FALSE(t.program.flags.errorReported);
  EXPECT_EQ(Cells(), before);
}

// Each failing search shows its message, clears the edit outcome and leaves the error flag.
// An image of a disk holding FILE.TXT and SUB, a subdirectory starting at `cluster`.
testing::TinyFat SubdirectoryImage(uint16_t cluster) {
  testing::TinyFat fat;
  fat.Entry(0, 0, "FILE    TXT", 0x20);
  // FAT data clusters are numbered from 2, so a lower number has no place on the disk to hold the
  // directory's contents and just the entry is written.
  if (cluster >= 2) {
    fat.Subdirectory(0, 1, "SUB", cluster);
  } else {
    fat.Entry(0, 1, "SUB", 0x10, cluster);
  }
  return fat;
}

// Makes `bytes` the image file disk.img in the drive's folder and drive A:.
void UseImage(testing::ProgramOnFolder& on, const std::vector<uint8_t>& bytes) {
  on.t.platform.SetDrive('A', on.drive.File("disk.img", std::string(bytes.begin(), bytes.end())));
}

TEST_F(ScanTest, FailedSearchesAreReported) {
  const struct {
    const char* name;
    int code;
    void (*prepare)(testing::ProgramOnFolder& on);
  } cases[] = {
      {"empty root", 18, [](testing::ProgramOnFolder&) {}},
      {"root without a match", 18,
       [](testing::ProgramOnFolder& on) {
         // The file keeps the root from being empty, so the mask alone makes the search fail.
         on.drive.File("a.txt");
         on.t.program.settings.fileMask = "*.COM";
       }},
      {"missing subdirectory", 3,
       [](testing::ProgramOnFolder& on) {
         on.drive.File("a.txt");
         on.t.program.settings.directoryPath = "NOWHERE";
       }},
      {"missing drive folder", 152, testing::RemoveDriveFolder},
      // Drives that are disk images.
      {"image without a match", 18,
       [](testing::ProgramOnFolder& on) {
         UseImage(on, SubdirectoryImage(2).bytes);
         on.t.program.settings.fileMask = "*.COM";
       }},
      {"image without the subdirectory", 3,
       [](testing::ProgramOnFolder& on) {
         UseImage(on, SubdirectoryImage(2).bytes);
         on.t.program.settings.directoryPath = "NOWHERE";
       }},
      {"image whose subdirectory starts at cluster 1", 162,
       [](testing::ProgramOnFolder& on) {
         UseImage(on, SubdirectoryImage(1).bytes);
         on.t.program.settings.directoryPath = "SUB";
       }},
      {"image of no known medium", 157,
       [](testing::ProgramOnFolder& on) { UseImage(on, std::vector<uint8_t>(4096, 0)); }},
      {"image cut short", 158,
       [](testing::ProgramOnFolder& on) {
         std::vector<uint8_t> bytes = SubdirectoryImage(2).bytes;
         bytes.resize(1000);
         UseImage(on, bytes);
       }},
      // Directories that cannot be read to their end: nothing of them is listed.
      {"image cut short inside its root directory", 158, testing::UseImageCutInsideRoot},
      {"image whose subdirectory's chain loops", 162, testing::UseLoopingSubdirectory},
      {"image removed", 152,
       [](testing::ProgramOnFolder& on) {
         UseImage(on, SubdirectoryImage(2).bytes);
         // The drive letter has already been pointed at the image, whose file is gone by the time
         // the scan wants it.
         std::filesystem::remove(on.drive.path() + "/disk.img");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramOnFolder on;
    testing::TestProgram& fresh = on.t;
    c.prepare(on);
    // Stop while the message waits, to read it.
    EXPECT_FALSE(fresh.Until([&] { fresh.program.scanner.ScanDirectory(); }));
    const Program& p = fresh.program;
    // Built after the scan, which sets scanDirectoryPart on its way. The message is CP437 while
    // RowText gives UTF-8, so it is converted before the rows are searched.
    const std::string message = Utf8FromCp437(
        DosErrorMessage(c.code, p.settings.fileMask, p.settings.driveText, p.scanDirectoryPart));
    bool shown = false;
    for (int row = 1; row <= kScreenRows; ++row)
      shown |= p.screen.RowText(row).find(message) != std::string::npos;
    EXPECT_TRUE(shown) << message;

    // The same scan again, this time with the message answered.
    fresh.platform.Key(key::Escape);
    // Starts as the wrong answer, so the check below passes only if the scan returned false.
    bool succeeded = true;
    ASSERT_TRUE(fresh.Until([&] { succeeded = fresh.program.scanner.ScanDirectory(); }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(p.flags.errorReported);
    EXPECT_EQ(p.files.count, 0);
    EXPECT_EQ(p.files.entries[0], nullptr);
    EXPECT_TRUE(p.files.entriesAllocated);
  }
}

TEST_F(ScanTest, SuccessAfterAFailureClearsTheErrorFlag) {
  t.program.flags.errorReported = true;
  t.program.dos.dosError = 0;
  drive.File("a.txt");
  ASSERT_TRUE(Scan());
  EXPECT_FALSE(t.program.flags.errorReported);
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"A.TXT"});
}

TEST_F(ScanTest, FolderRemovedBetweenTwoScansIsReported) {
  drive.File("SUB/a.txt");
  t.program.settings.directoryPath = "SUB";
  ASSERT_TRUE(Scan());
  // The two dot entries and A.TXT.
  EXPECT_EQ(t.program.files.count, 3);
  t.program.files.Release();

  // Just the subdirectory goes; the drive's folder stays, so the failure lies in the path.
  std::filesystem::remove_all(drive.path() + "/SUB");
  t.platform.Key(key::Escape);
  ASSERT_TRUE(Scan());
  EXPECT_TRUE(t.program.flags.errorReported);
  EXPECT_EQ(t.program.files.count, 0);
  EXPECT_EQ(t.platform.KeysLeft(), 0u);  // the error box took the Escape
}

TEST_F(ScanTest, OddHostNamesComeBackAsShortPrintableNames) {
  drive.File("a very long name with blanks.text");
  drive.File("caf\xc3\xa9;[x].txt");
  drive.File(std::string("\xff\xfe\x01.bin"));
  ASSERT_TRUE(Scan());
  ASSERT_EQ(t.program.files.count, 3);
  for (const std::string& name : ListedNames()) {
    EXPECT_FALSE(name.empty());
    // Eight characters, a dot and three more make 12.
    EXPECT_LE(name.size(), 12u) << name;
    // The cast keeps bytes from 0x80 up positive, so they pass, while blanks and control codes do
    // not.
    for (char ch : name) EXPECT_GT(static_cast<uint8_t>(ch), 0x20) << name;
  }
}

}  // namespace
}  // namespace tagmora
