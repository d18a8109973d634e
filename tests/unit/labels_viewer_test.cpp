// The disk file viewer (F2): how many names it lists, its heading and footer, the colours of
// directories, its key loop, and what it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "labels_fixture.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

using testing::LabelsTest;
using testing::ScreenText;

class ViewerTest : public LabelsTest {
 protected:
  // Numbering from 10 keeps two digits in up to 90 names, so sorted order equals the order of
  // creation.
  void MakeFiles(int count) {
    for (int i = 0; i < count; ++i) drive.File("file" + std::to_string(i + 10) + ".dat");
  }
  // Opens the viewer and stops while it waits for Escape.
  void OpenAndWait() {
    // The script holds no Escape, so the viewer uses up the keys a test queued and then stops with
    // its window still drawn.
    EXPECT_FALSE(t.Until([&] { t.program.viewer.ViewDiskFiles(); }));
  }
  std::string Heading() { return t.screen().RowText(10); }
};

TEST_F(ViewerTest, LabelCapacityLimitsTheList) {
  // With a comment on the label, fewer names fit: 40 or 42 of the 45 files. Without one, all 45
  // are listed.
  const struct {
    DiskSize size;
    bool comment;
    int shown;
  } cases[] = {{DiskSize::Size525, true, 40},
               {DiskSize::Size525, false, 45},
               {DiskSize::Size35, true, 42},
               {DiskSize::Size35, false, 45}};
  for (const auto& c : cases) {
    testing::TempDir folder;
    for (int i = 0; i < 45; ++i) folder.File("file" + std::to_string(i + 10) + ".dat");
    testing::TestProgram fresh;
    fresh.platform.SetDrive('A', folder.path());
    fresh.StartUp();
    fresh.program.settings.diskSize = c.size;
    fresh.program.settings.addComment = c.comment;
    EXPECT_FALSE(fresh.Until([&] { fresh.program.viewer.ViewDiskFiles(); }));
    int listed = 0;
    for (int row = 12; row <= 20; ++row) {
      // Names start in columns 7, 21, 35, 49 and 63 of nine rows, which makes 45 places. A name
      // never begins with a blank, so its first cell tells whether the place is taken.
      for (int col = 7; col < 77; col += 14) listed += fresh.screen().Cell(row, col).ch != ' ' ? 1 : 0;
    }
    EXPECT_EQ(listed, c.shown) << c.comment;
    // The heading gives the number listed, not the number on the disk: 40 of 45 files reads as 40.
    const std::string number = " These " + std::to_string(c.shown) + " *.* Files Were Found On A:\\ Drive ";
    EXPECT_NE(fresh.screen().RowText(10).find(number), std::string::npos) << fresh.screen().RowText(10);
  }
}

// Names run across before they run down, five to a row, so the twelve files fill rows 12 and 13
// and leave FILE20 and FILE21 for row 14.
TEST_F(ViewerTest, WindowHeadingFooterAndListPlaces) {
  MakeFiles(12);
  OpenAndWait();
  EXPECT_EQ(ScreenText(t.screen(), 10, 4, 77),
            "╔════════════ ► These 12 *.* Files Were Found On A:\\ Drive ◄ ════════════╗");
  EXPECT_EQ(ScreenText(t.screen(), 22, 4, 77),
            "╚══════════════════════ ► Current Path : A:\\*.* ◄ ═══════════════════════╝");
  EXPECT_EQ(ScreenText(t.screen(), 12, 5, 76),
            "  FILE10.DAT    FILE11.DAT    FILE12.DAT    FILE13.DAT    FILE14.DAT    ");
  EXPECT_EQ(ScreenText(t.screen(), 14, 5, 76),
            "  FILE20.DAT    FILE21.DAT                                              ");
  EXPECT_EQ(t.screen().Cell(12, 7).attr, t.colors().dialogText);
  // FILE10.DAT covers columns 7 to 16, so this is the blank after it, which has the colour of the
  // name.
  EXPECT_EQ(t.screen().Cell(12, 17).attr, t.colors().dialogText);
  EXPECT_EQ(t.screen().Cell(11, 5).attr, t.colors().dialogFrame);
  // The window leaves its own text attribute set while it waits, so closing it has to put the
  // former one back.
  EXPECT_EQ(t.screen().TextAttribute(), t.colors().dialogText);
}

TEST_F(ViewerTest, OneEntryIsCountedInTheSingular) {
  MakeFiles(1);
  OpenAndWait();
  EXPECT_NE(Heading().find(" ► This 1 *.* File Was Found On A:\\ Drive ◄ "), std::string::npos) << Heading();
}

TEST_F(ViewerTest, LongMaskCutsTheCountPhraseAtThirty) {
  MakeFiles(12);
  t.program.settings.fileMask = "????????.???";
  OpenAndWait();
  // With its leading blank, the phrase up to the W of Were is exactly 30 characters. The cut takes
  // the other three letters and the blank after them, so Found joins the W. With *.* the whole
  // phrase has only 25 characters and fits.
  EXPECT_NE(Heading().find(" ► These 12 ????????.??? Files WFound On A:\\ Drive ◄ "), std::string::npos)
      << Heading();
}

TEST_F(ViewerTest, OnlyPlainDirectoriesAreHighlighted) {
  drive.Folder("GAMES");
  drive.File("README.TXT");
  OpenAndWait();
  // Asserted first, because the colour checks below mean something only if the names stand in
  // columns 7 and 21.
  ASSERT_EQ(ScreenText(t.screen(), 12, 7, 30), "GAMES         README.TXT");
  EXPECT_EQ(t.screen().Cell(12, 7).attr, t.colors().highlight);
  EXPECT_EQ(t.screen().Cell(12, 21).attr, t.colors().dialogText);
}

TEST_F(ViewerTest, OtherKeysSoundTheErrorToneOncePerKey) {
  MakeFiles(3);
  // An extended key such as F1 is a prefix and a scan code, yet it must sound one tone, not two.
  t.platform.Key('a').Extended(scan::F1).Key(key::Enter);
  OpenAndWait();
  EXPECT_EQ(t.platform.ErrorTones(), 3);
  EXPECT_EQ(t.screen().Cell(4, 3).attr, t.colors().keyName | kBlink);
  EXPECT_NE(Heading().find("These 3"), std::string::npos);
}

TEST_F(ViewerTest, EscapeClosesReleasesAndGivesEverythingBack) {
  MakeFiles(5);
  // Cells() returns a copy, so what the viewer draws later cannot change it.
  const std::vector<TextCell> before = Cells();
  const uint8_t attribute = t.screen().TextAttribute();
  t.platform.Key(key::Escape);
  // Called without Until, so a viewer that asked for a second key would end the test with an
  // exception.
  t.program.viewer.ViewDiskFiles();
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(t.screen().TextAttribute(), attribute);
  // A scan leaves this flag on even when it finds nothing. The viewer releases the list when it
  // closes, which turns it off.
  EXPECT_FALSE(t.program.files.entriesAllocated);
  EXPECT_EQ(t.program.files.entries[0], nullptr);
  EXPECT_EQ(t.platform.ErrorTones(), 0);
}

TEST_F(ViewerTest, FailingScanShowsItsErrorAndNoWindow) {
  // The listing of a looping chain ends in the damage, not quietly after the names read before it.
  for (const testing::FailingDrive& c : {testing::kDriveFolderRemoved, testing::kLoopingSubdirectory}) {
    SCOPED_TRACE(c.what);
    testing::ProgramOnFolder on;
    testing::TestProgram& fresh = on.t;
    c.damage(on);
    EXPECT_FALSE(fresh.Until([&] { fresh.program.viewer.ViewDiskFiles(); }));
    EXPECT_TRUE(testing::ScreenShows(fresh.screen(), c.message));

    const auto& cells = fresh.platform.Video().cells;
    // Cells is a live view of the screen and this is a copy. The first message box is still
    // showing, so the second run must bring back exactly that picture.
    const std::vector<TextCell> before(cells.begin(), cells.end());
    fresh.platform.Key(key::Escape);  // answers the error box; the viewer must not wait for more
    fresh.program.viewer.ViewDiskFiles();
    EXPECT_TRUE(fresh.program.flags.errorReported);
    EXPECT_EQ(std::vector<TextCell>(cells.begin(), cells.end()), before);
    EXPECT_EQ(fresh.program.files.entries[0], nullptr);
  }
}

TEST_F(ViewerTest, EmptySubdirectoryClosesTheWindowAtOnce) {
  drive.Folder("EMPTY");
  t.program.settings.directoryPath = "EMPTY";
  const std::vector<TextCell> before = Cells();
  t.platform.Key(key::Escape);  // the "No files found" box only
  // The box takes the only key. With no names to show, the viewer must return without waiting for
  // an Escape of its own.
  t.program.viewer.ViewDiskFiles();
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(t.platform.ErrorTones(), 0);
}

}  // namespace
}  // namespace tagmora
