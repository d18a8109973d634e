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

class FillTest : public LabelsTest {
 protected:
  // The names are made out of order and in lower case, so the sorted capitals expected below come
  // from the scan and the store.
  FillTest() {
    drive.File("zeta.txt");
    drive.File("alpha.bas");
    drive.Folder("GAMES");
  }
  // Fills the current position without names and without a scan. Names found there later can only
  // come from the fill under test.
  void FillBefore(const std::string& title, const std::string& comment) {
    FileList none;
    t.program.page.StoreScanResult(title, comment, 0xC4, none);
  }
  const LabelEntry& Current() { return t.program.page.Current(); }
};

TEST_F(FillTest, EnterTitleEnterStoresTheSortedNames) {
  t.program.settings.separator = 0xCD;
  // The first Enter starts the fill from the main screen, the second confirms the title. With
  // comments off, the scan follows at once.
  t.platform.Key(key::Enter).Keys("Disk 1").Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_TRUE(Current().filled);
  EXPECT_TRUE(t.program.page.hasFilledLabels);
  EXPECT_EQ(Current().title, "Disk 1");
  EXPECT_EQ(Current().separator, 0xCD);
  // The folder is sorted among the files by name, not put before them. The isDirectory flags
  // follow the same order, so GAMES is number 1.
  EXPECT_EQ(StoredNames(Current()), (std::vector<std::string>{"ALPHA.BAS", "GAMES", "ZETA.TXT"}));
  EXPECT_FALSE(Current().isDirectory[0]);
  EXPECT_TRUE(Current().isDirectory[1]);
}

TEST_F(FillTest, EscapeInTheTitleWithoutCommentStoresNothing) {
  // Running out of keys here leaves the main screen drawn, so that the snapshot has something to
  // compare with.
  ASSERT_FALSE(Loop());  // the main screen, waiting for a key
  const std::vector<TextCell> before = Cells();
  t.platform.Key(key::Enter).Keys("x").Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_FALSE(t.program.page.hasFilledLabels);
  EXPECT_FALSE(t.program.files.entriesAllocated);
  EXPECT_EQ(t.program.files.count, 0);
  // The command loop has to run again to redraw the main screen before the cells are compared.
  ASSERT_FALSE(Loop());
  EXPECT_EQ(Cells(), before);
}

TEST_F(FillTest, EscapeInTheTitleButEnterInTheCommentScansAndKeepsTheOldTitle) {
  FillBefore("OLD TITLE", "old comment");
  t.program.settings.addComment = true;
  // Escape ends the title window only, and the comment window still opens. Its Enter decides that
  // the scan goes ahead.
  t.platform.Key(key::Enter).Keys("new").Key(key::Escape).Keys("!").Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_EQ(Current().title, "OLD TITLE");
  EXPECT_EQ(Current().comment, "old comment!");
  // The earlier fill stored no names, so three names prove that the disk was read.
  EXPECT_EQ(StoredNames(Current()).size(), 3u);
}

TEST_F(FillTest, EnterInTheTitleButEscapeInTheCommentStoresNothing) {
  t.program.settings.addComment = true;
  // The reverse of the case above: the last window decides, and its Escape cancels the fill
  // although the title was confirmed.
  t.platform.Key(key::Enter).Keys("T").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_FALSE(t.program.files.entriesAllocated);
}

TEST_F(FillTest, CommentWithTheOptionOffKeepsTheEarlierBuffer) {
  t.program.labelText.commentBuffer = "kept";
  // The second Enter confirms an empty title, which still fills the label. No comment window
  // opens, so the buffer is stored as it stands.
  t.platform.Key(key::Enter).Key(key::Enter);
  ASSERT_TRUE(Loop());
  EXPECT_TRUE(Current().filled);
  EXPECT_EQ(Current().comment, "kept");
}

TEST_F(FillTest, EmptySubdirectoryStoresTheLabelWithoutNames) {
  drive.Folder("EMPTY");
  t.program.settings.directoryPath = "EMPTY";
  t.platform.Key(key::Enter).Keys("Empty").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  // Finding no names is a result, not a failure: the label is filled, unlike after the failed scan
  // below.
  EXPECT_TRUE(Current().filled);
  EXPECT_EQ(Current().title, "Empty");
  EXPECT_TRUE(StoredNames(Current()).empty());
}

TEST_F(FillTest, FailedScanStoresNothing) {
  std::filesystem::remove_all(drive.path());
  // The last Escape answers the error message; without it the loop would still be waiting for a
  // key.
  t.platform.Key(key::Enter).Keys("T").Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Loop());
  EXPECT_FALSE(Current().filled);
  EXPECT_TRUE(t.program.flags.errorReported);
}

// A refill that fails shows the error and leaves the label as the last good fill made it:
// a directory read only in part gives no shorter label.
TEST_F(FillTest, AFailedRefillShowsItsErrorAndKeepsTheLabel) {
  for (const testing::FailingDrive& c : {testing::kDriveFolderRemoved, testing::kImageCutInsideRoot}) {
    SCOPED_TRACE(c.what);
    testing::ProgramOnFolder on;
    testing::TestProgram& fresh = on.t;
    on.drive.File("zeta.txt");
    const auto loop = [&] { fresh.program.RunCommandLoop(); };
    fresh.platform.Key(key::Enter).Keys("OLD").Key(key::Enter);
    ASSERT_TRUE(fresh.Until(loop));
    // The damage comes after a good fill, so the label has a title and a name to lose.
    c.damage(on);

    // Stop while the error waits, to read it.
    fresh.platform.Key(key::Enter).Keys("NEW").Key(key::Enter);
    EXPECT_FALSE(fresh.Until(loop));
    EXPECT_TRUE(testing::ScreenShows(fresh.screen(), c.message));

    // The stopped loop is not resumed. A new one starts at the main screen, so the whole sequence
    // is typed again, now with an Escape for the error.
    fresh.platform.Key(key::Enter).Keys("NEW").Key(key::Enter).Key(key::Escape);
    ASSERT_TRUE(fresh.Until(loop));
    const LabelEntry& label = fresh.program.page.Current();
    // NEW was confirmed in the title window, but the label takes its title only when the scan's
    // result is stored.
    EXPECT_EQ(label.title, "OLD");
    EXPECT_EQ(StoredNames(label), std::vector<std::string>{"ZETA.TXT"});
    EXPECT_TRUE(fresh.program.flags.errorReported);
  }
}

TEST_F(FillTest, OnlyPlainDirectoriesAreFlaggedInTheLabel) {
  FileList files;
  // A directory, a read-only directory, a directory with the archive bit, and a file. Only the
  // exact value 0x10 sets the flag, so a test of the directory bit alone would fail here.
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
  // Up moves from the twelfth position to the eleventh, which are entries 11 and 10 counted from
  // zero.
  t.platform.Extended(scan::Up).Key(key::Enter).Keys("Two").Key(key::Enter);
  EXPECT_EQ(t.Run(), -1);  // stops at the third command loop's key read
  const LabelPage& page = t.program.page;
  EXPECT_EQ(page.entries[11].title, "One");
  EXPECT_EQ(page.entries[10].title, "Two");
  EXPECT_EQ(StoredNames(page.entries[10]).size(), 3u);
  EXPECT_FALSE(t.program.files.entriesAllocated);
  // Looks at the whole array, not just the first count slots, so an entry left over from either
  // fill would show.
  for (const auto& entry : t.program.files.entries) EXPECT_EQ(entry, nullptr);
  // The next command loop redrew the sheet with both filled markers.
  EXPECT_NE(RowShowing("► Twelve ◄"), 0);
  EXPECT_NE(RowShowing("► Eleven ◄"), 0);
}

}  // namespace
}  // namespace tagmora
