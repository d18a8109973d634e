// Enter on the main screen: title, comment, scan and store, and what the outer loop releases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "labels_fixture.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

using testing::LabelsTest;

// Queues keystrokes, runs the main command loop over them and checks what the label holds
// afterwards, with the scan list and the screen as further evidence. The base class has started
// the program before this constructor puts three entries on drive A:, so a good scan here gives
// three names. Keys must be queued before the loop runs: when they run out, the loop is abandoned
// and Loop() returns false, which the tests also use to stop at a screen that waits.
class FillTest : public LabelsTest {
 protected:
  FillTest() {
    drive.File("zeta.txt");
    drive.File("alpha.bas");
    drive.Folder("GAMES");
  }
  void FillBefore(const std::string& title, const std::string& comment) {
    FileList none;
    t.program.page.StoreScanResult(title, comment, 0xC4, none);
  }
  const LabelEntry& Current() { return t.program.page.Current(); }
};

TEST_F(FillTest, EnterTitleEnterStoresTheSortedNames) {
  t.program.settings.separator = 0xCD;
  t.platform.Key(key::Enter).Keys("Disk 1").Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_TRUE(Current().filled);
  EXPECT_TRUE(t.program.page.hasFilledLabels);
  EXPECT_EQ(Current().title, "Disk 1");
  EXPECT_EQ(Current().separator, 0xCD);
  // The folder sorts among the files by name, not ahead of them, so GAMES lands at index 1 and the
  // directory flag must move there with it.
  EXPECT_EQ(StoredNames(Current()), (std::vector<std::string>{"ALPHA.BAS", "GAMES", "ZETA.TXT"}));
  EXPECT_FALSE(Current().isDirectory[0]);
  EXPECT_TRUE(Current().isDirectory[1]);
}

TEST_F(FillTest, EscapeInTheTitleWithoutCommentStoresNothing) {
  ASSERT_FALSE(Loop());  // the main screen, waiting for a key
  const std::vector<TextCell> before = Cells();
  t.platform.Key(key::Enter).Keys("x").Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_FALSE(t.program.page.hasFilledLabels);
  // A scan leaves this flag set even when it finds nothing, so false here means that no scan ran.
  EXPECT_FALSE(t.program.files.entriesAllocated);
  EXPECT_EQ(t.program.files.count, 0);
  ASSERT_FALSE(Loop());
  EXPECT_EQ(Cells(), before);
}

TEST_F(FillTest, EscapeInTheTitleButEnterInTheCommentScansAndKeepsTheOldTitle) {
  FillBefore("OLD TITLE", "old comment");
  t.program.settings.addComment = true;
  // The first Enter opens the title, and Escape drops "new" but still leads on to the comment.
  // That field starts with the stored text, so "!" is appended to "old comment", and the last
  // Enter lets the scan go ahead.
  t.platform.Key(key::Enter).Keys("new").Key(key::Escape).Keys("!").Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_EQ(Current().title, "OLD TITLE");
  EXPECT_EQ(Current().comment, "old comment!");
  EXPECT_EQ(StoredNames(Current()).size(), 3u);
}

TEST_F(FillTest, EnterInTheTitleButEscapeInTheCommentStoresNothing) {
  t.program.settings.addComment = true;
  t.platform.Key(key::Enter).Keys("T").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_FALSE(t.program.files.entriesAllocated);
}

TEST_F(FillTest, CommentWithTheOptionOffKeepsTheEarlierBuffer) {
  t.program.labelText.commentBuffer = "kept";
  t.platform.Key(key::Enter).Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_TRUE(Current().filled);
  EXPECT_EQ(Current().comment, "kept");
}

TEST_F(FillTest, EmptySubdirectoryStoresTheLabelWithoutNames) {
  drive.Folder("EMPTY");
  t.program.settings.directoryPath = "EMPTY";
  // The last Escape answers the box that reports no files. Finding nothing in a subdirectory is
  // not an error, so the label is still stored.
  t.platform.Key(key::Enter).Keys("Empty").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_TRUE(Current().filled);
  EXPECT_EQ(Current().title, "Empty");
  EXPECT_TRUE(StoredNames(Current()).empty());
}

TEST_F(FillTest, FailedScanStoresNothing) {
  std::filesystem::remove_all(drive.path());
  t.platform.Key(key::Enter).Keys("T").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_TRUE(t.program.flags.errorReported);
}

// A refill that fails shows the error and leaves the label as the last good fill made it:
// a directory read only in part gives no shorter label.
TEST_F(FillTest, AFailedRefillShowsItsErrorAndKeepsTheLabel) {
  // The damage stays on the drive, so each case has its own program and folder. The cut image
  // yields 32 of its 40 files, fewer than the 45 a label takes, so without the failure it would
  // pass for a complete short list.
  for (const testing::FailingDrive& c : {testing::kDriveFolderRemoved, testing::kImageCutInsideRoot}) {
    SCOPED_TRACE(c.what);
    testing::ProgramOnFolder on;
    testing::TestProgram& fresh = on.t;
    on.drive.File("zeta.txt");
    const auto loop = [&] { fresh.program.RunCommandLoop(); };
    fresh.platform.Key(key::Enter).Keys("OLD").Key(key::Enter);
    ASSERT_TRUE(fresh.Until(loop));
    c.damage(on);

    // Stop while the error waits, to read it.
    fresh.platform.Key(key::Enter).Keys("NEW").Key(key::Enter);
    EXPECT_FALSE(fresh.Until(loop));
    EXPECT_TRUE(testing::ScreenShows(fresh.screen(), c.message));

    // The run above was abandoned at the error box, so this one starts again from the main screen
    // with the whole key sequence, and Escape now answers the box.
    fresh.platform.Key(key::Enter).Keys("NEW").Key(key::Enter).Key(key::Escape);
    ASSERT_TRUE(fresh.Until(loop));
    const LabelEntry& label = fresh.program.page.Current();
    EXPECT_EQ(label.title, "OLD");
    EXPECT_EQ(StoredNames(label), std::vector<std::string>{"ZETA.TXT"});
    EXPECT_TRUE(fresh.program.flags.errorReported);
  }
}

TEST_F(FillTest, OnlyPlainDirectoriesAreFlaggedInTheLabel) {
  FileList files;
  // 0x10 is the directory bit alone. 0x11 adds read-only and 0x30 adds archive, so those two are
  // directories as well, but the flag is set for the exact value 0x10, not for the bit.
  const uint8_t attributes[] = {0x10, 0x11, 0x30, 0x20};
  for (uint8_t attribute : attributes) {
    files.entries[static_cast<size_t>(files.count++)] =
        std::make_unique<FileEntry>(FileEntry{attribute, 0, 0, "N"});
  }
  t.program.page.StoreScanResult("T", "", 0xC4, files);
  EXPECT_EQ(Current().isDirectory[0], true);
  EXPECT_EQ(Current().isDirectory[1], false);
  EXPECT_EQ(Current().isDirectory[2], false);
  EXPECT_EQ(Current().isDirectory[3], false);
}

TEST_F(FillTest, OuterLoopReleasesTheEntriesAfterEachFillAndMarksTheLabel) {
  t.platform.Key(key::Enter).Keys("One").Key(key::Enter);
  // Up moves from label 12 to label 11, stored at indexes 11 and 10.
  t.platform.Extended(scan::Up).Key(key::Enter).Keys("Two").Key(key::Enter);
  EXPECT_EQ(t.Run(), -1);  // stops at the third command loop's key read
  const LabelPage& page = t.program.page;
  EXPECT_EQ(page.entries[11].title, "One");
  EXPECT_EQ(page.entries[10].title, "Two");
  EXPECT_EQ(StoredNames(page.entries[10]).size(), 3u);
  EXPECT_FALSE(t.program.files.entriesAllocated);
  for (const auto& entry : t.program.files.entries) EXPECT_EQ(entry, nullptr);
  // The next command loop redrew the sheet with both filled markers.
  EXPECT_NE(RowShowing("► Twelve ◄"), 0);
  EXPECT_NE(RowShowing("► Eleven ◄"), 0);
}

// A fill of a folder of 61 names keeps the first 45 and counts the rest, which the print's note
// tells; the screen, the tones and the printed bytes are those of a fill of the 45 alone.
TEST_F(FillTest, AFillCountsTheNamesItLeavesOutAndThePrintTellsThem) {
  // With the three entries from the constructor this makes 61 names, 16 more than the 45 a label
  // holds.
  for (int n = 0; n < 58; ++n) drive.File("n" + std::to_string(n) + ".txt");
  // Fills label 12, then prints the page.
  const auto fillAndPrint = [](testing::TestProgram& program) {
    program.platform.Key(key::Enter).Keys("MANY").Key(key::Enter);
    EXPECT_EQ(program.Run(), -1);
    const std::vector<TextCell> screen(program.platform.Video().cells.begin(),
                                       program.platform.Video().cells.end());
    program.platform.Key(key::Enter);
    EXPECT_TRUE(program.Until([&] { program.program.printing.run.PrintPage(); }));
    return screen;
  };
  const std::vector<TextCell> screen = fillAndPrint(t);
  const LabelEntry& label = t.program.page.entries[11];
  ASSERT_EQ(StoredNames(label).size(), 45u);
  EXPECT_EQ(label.pastList, 16);
  EXPECT_FALSE(label.pastListOpen);
  ASSERT_EQ(t.platform.printerNotes.size(), 1u);
  EXPECT_EQ(t.platform.printerNotes[0].leftOut,
            std::vector<std::string>{"label 12 (MANY): 45 of 61 names, 16 left out"});

  testing::ProgramOnFolder alone;
  // Rebuilds a drive from just the stored names. The 45 are picked in directory order, so GAMES
  // may or may not be among them, and the flag tells whether a name has to be a folder.
  for (size_t i = 0; i < StoredNames(label).size(); ++i) {
    if (label.isDirectory[i]) {
      alone.drive.Folder(label.names[i]);
    } else {
      alone.drive.File(label.names[i]);
    }
  }
  EXPECT_EQ(fillAndPrint(alone.t), screen);
  EXPECT_EQ(StoredNames(alone.t.program.page.entries[11]), StoredNames(label));
  EXPECT_EQ(alone.t.platform.printed, t.platform.printed);
  EXPECT_EQ(alone.t.platform.sounds, t.platform.sounds);
  EXPECT_TRUE(alone.t.platform.printerNotes.at(0).leftOut.empty());
}

}  // namespace
}  // namespace tagmora
