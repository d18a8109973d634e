#include "screen/screen.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenText;
using testing::ScriptedPlatform;

class ScreenTest : public ::testing::Test {
 protected:
  ScriptedPlatform platform;
  Screen screen{platform};
};

TEST_F(ScreenTest, WriteAtFollowedByWriteNextIsOneLine) {
  screen.WriteAt(4, 3, 0x1F, "ESC ");
  screen.WriteNext(0x1E, " Cancel or Quit");
  EXPECT_EQ(ScreenText(screen, 4, 3, 21), "ESC  Cancel or Quit");
  EXPECT_EQ(screen.Cell(4, 7).ch, ' ');
  EXPECT_EQ(screen.Cell(4, 7).attr, 0x1E);
  EXPECT_EQ(screen.Cell(4, 6).attr, 0x1F);
}

TEST_F(ScreenTest, WriteWrapsToTheNextRowAndSetsWritePos) {
  screen.WriteAt(3, 75, 0x07, "ABCDEFGHIJ");
  EXPECT_EQ(ScreenText(screen, 3, 75, 80), "ABCDEF");
  EXPECT_EQ(ScreenText(screen, 4, 1, 4), "GHIJ");
  EXPECT_EQ(screen.WritePos(), (4 - 1) * 80 + (5 - 1));
}

TEST_F(ScreenTest, EmptyWriteOnlyMovesWritePos) {
  screen.WriteAt(5, 9, 0x07, "");
  EXPECT_EQ(screen.WritePos(), 4 * 80 + 8);
  screen.WriteNext(0x07, "X");
  EXPECT_EQ(screen.Cell(5, 9).ch, 'X');
}

TEST_F(ScreenTest, WriteCenteredRoundsTheExtraColumnToTheRight) {
  struct Case {
    int length, left, right, firstColumn;
  } cases[] = {{22, 1, 29, 4}, {23, 1, 29, 4}, {21, 1, 29, 5}, {7, 1, 80, 37}};
  for (const Case& c : cases) {
    ScriptedPlatform fresh;
    Screen s(fresh);
    s.WriteCentered(1, c.left, c.right, 0x07, std::string(static_cast<size_t>(c.length), 'x'));
    EXPECT_EQ(s.Cell(1, c.firstColumn).ch, 'x') << c.length;
    EXPECT_NE(s.Cell(1, c.firstColumn - 1).ch, 'x') << c.length;
  }
}

TEST_F(ScreenTest, FillRectCoversTheRectangleAndEndsRightOfIt) {
  screen.FillRect(2, 31, 23, 49, 0x07, 0xDB);
  EXPECT_EQ(screen.Cell(2, 31).ch, 0xDB);
  EXPECT_EQ(screen.Cell(24, 79).ch, 0xDB);
  EXPECT_NE(screen.Cell(24, 80).ch, 0xDB);
  EXPECT_NE(screen.Cell(25, 31).ch, 0xDB);
  EXPECT_NE(screen.Cell(2, 30).ch, 0xDB);
  EXPECT_EQ(screen.WritePos(), 23 * 80 + 79);
}

TEST_F(ScreenTest, ZeroWidthFillWritesNothingAndKeepsWritePos) {
  screen.SetWritePos(7, 7);
  screen.FillNext(1, 0, 0x07, 'Z');
  EXPECT_EQ(screen.WritePos(), 6 * 80 + 6);
  EXPECT_NE(screen.Cell(7, 7).ch, 'Z');
}

TEST_F(ScreenTest, CharsOnlyAttributeKeepsTheCellAttribute) {
  screen.WriteAt(1, 1, 0x4F, "A");
  screen.WriteAt(1, 1, kCharsOnly | 0x07, "B");
  EXPECT_EQ(screen.Cell(1, 1).ch, 'B');
  EXPECT_EQ(screen.Cell(1, 1).attr, 0x4F);
}

TEST_F(ScreenTest, SaveAndRestoreGiveBackEveryCell) {
  for (int row = 1; row <= 25; ++row)
    screen.FillRect(row, 1, 1, 80, static_cast<uint16_t>(row), 'a' + row % 26);
  ScreenSave save;
  screen.SaveRect(8, 2, 8, 78, save);
  EXPECT_EQ(save.size(), 1248u);
  screen.FillRect(1, 1, 25, 80, 0x70, '#');
  screen.RestoreRect(8, 2, 8, 78, save);
  for (int row = 8; row < 16; ++row) {
    EXPECT_EQ(screen.Cell(row, 2).ch, 'a' + row % 26);
    EXPECT_EQ(screen.Cell(row, 79).attr, row);
    EXPECT_EQ(screen.Cell(row, 80).ch, '#');
  }
  EXPECT_EQ(screen.Cell(16, 2).ch, '#');
}

TEST_F(ScreenTest, SaveOfAnEmptyRectangleLeavesTheBufferAlone) {
  ScreenSave save{1, 2, 3};
  screen.SaveRect(1, 1, 0, 10, save);
  screen.SaveRect(1, 1, 10, 0, save);
  EXPECT_EQ(save, (ScreenSave{1, 2, 3}));
}

TEST_F(ScreenTest, CellsBeyondTheLastRowAreDropped) {
  screen.WriteAt(25, 75, 0x07, "0123456789");
  EXPECT_EQ(ScreenText(screen, 25, 75, 80), "012345");
  screen.FillRect(24, 1, 5, 80, 0x07, 'Q');
  EXPECT_EQ(screen.Cell(25, 80).ch, 'Q');
}

TEST_F(ScreenTest, HiddenThenVisibleCursorKeepsItsScanLines) {
  screen.SetCursorShape(0x0B0C);
  screen.SetCursorVisibility(kCursorHidden);
  EXPECT_FALSE(platform.Video().CursorVisible());
  screen.SetCursorVisibility(kCursorVisible);
  EXPECT_TRUE(platform.Video().CursorVisible());
  EXPECT_EQ(platform.Video().cursorShape, 0x0B0C);
}

TEST(DetectVideoTest, CursorShapesFollowTheDisplay) {
  ScriptedPlatform mono;
  mono.display = {DisplayKind::Monochrome, 7, 0x0607, 0x07};
  Screen monoScreen(mono);
  EXPECT_EQ(monoScreen.State().displayType, 1);
  EXPECT_EQ(monoScreen.State().startCursorShape, 0x0B0C);
  EXPECT_EQ(monoScreen.State().normalCursorShape, 0x0B0C);

  ScriptedPlatform colour;
  Screen colourScreen(colour);
  EXPECT_EQ(colourScreen.State().displayType, 8);
  EXPECT_EQ(colourScreen.State().normalCursorShape, 0x0607);
  EXPECT_EQ(colourScreen.State().writePos, 0);
}

}  // namespace
}  // namespace tagmora
