// The title and comment windows: their geometry on both sheets, the field width, the prompt
// and what Enter and Escape leave in the buffers.
#include <gtest/gtest.h>

#include <string>

#include "labels_fixture.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

using testing::LabelsTest;
using testing::ScreenText;

// The piece is a string because a character such as ░ takes several bytes in UTF-8, which the fill
// constructor of std::string cannot repeat.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Both helpers run a window under Until, which gives up when the scripted keys run out. Without an
// Enter or Escape in the script the window is still open afterwards and can be read from the
// screen.
class EntryWindowTest : public LabelsTest {
 protected:
  bool OpenTitle() {
    return t.Until([&] { t.program.labelText.EnterTitle(); });
  }
  bool OpenComment() {
    return t.Until([&] { t.program.labelText.EnterComment(); });
  }
};

// Rows and columns are those of the screen. The text starts two columns inside the field frame and
// one row below its top, leaving a blank on either side: a frame from 26 to 65 has 38 cells
// inside, so 36 for text; one from 32 to 58 has 25, so 23.
struct WindowCase {
  const char* name;
  bool comment;
  DiskSize size;
  int frameRow, frameCol, frameBottom, frameRight;  // the double frame
  int fieldTop, fieldLeft, fieldRight;              // the single field frame
  int editRow, editCol, width;
  const char* heading;
  int promptRow;
  const char* prompt;
};

// The sheet changes just the field's columns and width. The comment window is the title window two
// rows lower, with its outer frame one column wider on each side.
TEST_F(EntryWindowTest, WindowsStandWhereTheSheetPutsThem) {
  const WindowCase cases[] = {
      {"title 5.25", false, DiskSize::Size525, 9, 19, 17, 72, 13, 26, 65, 14, 28, 36,
       "► Enter/Edit Label Title ◄", 11, "Place disk in A:\\Drive, enter Title, and press ◄─┘"},
      {"title 3.5", false, DiskSize::Size35, 9, 19, 17, 72, 13, 32, 58, 14, 34, 23,
       "► Enter/Edit Label Title ◄", 11, "Place disk in A:\\Drive, enter Title, and press ◄─┘"},
      {"comment 5.25", true, DiskSize::Size525, 11, 18, 19, 73, 15, 26, 65, 16, 28, 36,
       "► Enter/Edit Label Comment ◄", 13, "Place disk in A:\\Drive, enter Comment, and press ◄─┘"},
      {"comment 3.5", true, DiskSize::Size35, 11, 18, 19, 73, 15, 32, 58, 16, 34, 23,
       "► Enter/Edit Label Comment ◄", 13, "Place disk in A:\\Drive, enter Comment, and press ◄─┘"},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case leaves its window open, so the next needs a program with an untouched screen.
    testing::TestProgram fresh;
    fresh.StartUp();
    fresh.program.settings.diskSize = c.size;
    // No keys are queued, so this stops at the window's first key read, with everything drawn.
    fresh.Until(
        [&] { c.comment ? fresh.program.labelText.EnterComment() : fresh.program.labelText.EnterTitle(); });
    const Screen& s = fresh.screen();
    const ColorScheme& colors = fresh.colors();
    EXPECT_EQ(ScreenText(s, c.frameRow, c.frameCol, c.frameCol), "╔");
    EXPECT_EQ(ScreenText(s, c.frameBottom, c.frameRight, c.frameRight), "╝");
    EXPECT_EQ(s.Cell(c.frameRow, c.frameCol).attr, colors.dialogFrame);
    EXPECT_NE(s.RowText(c.frameRow).find(c.heading), std::string::npos);
    EXPECT_NE(s.RowText(c.promptRow).find(c.prompt), std::string::npos);
    // Column 40 lies within the prompt on both windows, so this is the colour of its text.
    EXPECT_EQ(s.Cell(c.promptRow, 40).attr, colors.dialogText);
    EXPECT_EQ(ScreenText(s, c.fieldTop, c.fieldLeft, c.fieldLeft), "┌");
    EXPECT_EQ(ScreenText(s, c.fieldTop + 2, c.fieldRight, c.fieldRight), "┘");
    EXPECT_EQ(s.Cell(c.fieldTop, c.fieldLeft).attr, colors.line);
    // The empty field: fill characters over exactly the field's width, the line around it clear.
    EXPECT_EQ(ScreenText(s, c.editRow, c.editCol - 1, c.editCol + c.width), " " + Repeat("░", c.width) + " ");
    EXPECT_EQ(fresh.platform.Video().cursorRow, c.editRow);
    EXPECT_EQ(fresh.platform.Video().cursorCol, c.editCol);
    EXPECT_TRUE(fresh.platform.Video().CursorVisible());
  }
}

TEST_F(EntryWindowTest, TheSheetDecidesHowManyCharactersFit) {
  const struct {
    DiskSize size;
    size_t kept;
  } cases[] = {{DiskSize::Size525, 36}, {DiskSize::Size35, 23}};
  for (const auto& c : cases) {
    for (bool comment : {false, true}) {
      testing::TestProgram fresh;
      fresh.StartUp();
      fresh.program.settings.diskSize = c.size;
      // Forty characters are more than either field holds. The surplus is dropped, and Enter still
      // confirms what fitted.
      fresh.platform.Keys(std::string(40, 'x')).Key(key::Enter);
      const bool confirmed =
          comment ? fresh.program.labelText.EnterComment() : fresh.program.labelText.EnterTitle();
      const Text& buffer =
          comment ? fresh.program.labelText.commentBuffer : fresh.program.labelText.titleBuffer;
      EXPECT_EQ(buffer.size(), c.kept) << "comment " << comment;
      EXPECT_TRUE(confirmed);
    }
  }
}

TEST_F(EntryWindowTest, PromptNamesTheDriveInForce) {
  t.program.settings.driveText = "B:\\";
  OpenComment();
  // Row 13 is the comment window's prompt row; the title window has its prompt on row 11.
  EXPECT_EQ(RowShowing("Place disk in B:\\Drive, enter Comment, and press ◄─┘ "), 13);
}

TEST_F(EntryWindowTest, FilledPositionShowsItsTitleReadyToEdit) {
  FileList none;
  // An empty file list is enough to fill the position with a title; no disk is read.
  t.program.page.StoreScanResult("GAMES", "", 0xC4, none);
  // The cursor starts after the loaded text, so one step left puts it on the S and the X is
  // inserted before it.
  t.platform.Extended(scan::Left).Key('X');
  OpenTitle();
  EXPECT_EQ(ScreenText(t.screen(), 14, 28, 34), "GAMEXS░");
}

TEST_F(EntryWindowTest, EscapeKeepsTheLoadedTitleAndGivesTheScreenBack) {
  FileList none;
  t.program.page.StoreScanResult("OLD", "", 0xC4, none);
  const std::vector<TextCell> before = Cells();
  // The typed letters change the field before Escape, so a title of OLD afterwards shows that the
  // edit was thrown away.
  t.platform.Keys("new").Key(key::Escape);
  // Escape closes the window, so the call returns by itself and needs no Until.
  EXPECT_FALSE(t.program.labelText.EnterTitle());
  EXPECT_EQ(t.program.labelText.titleBuffer, "OLD");
  EXPECT_EQ(Cells(), before);
  EXPECT_FALSE(t.platform.Video().CursorVisible());
}

TEST_F(EntryWindowTest, EnterKeepsTheEditedTextAndGivesTheScreenBack) {
  // Taken before the window opens, to show that closing it restores what it covered.
  const std::vector<TextCell> before = Cells();
  t.platform.Keys("Utilities").Key(key::Enter);
  EXPECT_TRUE(t.program.labelText.EnterTitle());
  EXPECT_EQ(t.program.labelText.titleBuffer, "Utilities");
  EXPECT_EQ(Cells(), before);
  EXPECT_FALSE(t.platform.Video().CursorVisible());
}

}  // namespace
}  // namespace tagmora
