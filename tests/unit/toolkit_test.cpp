/*
 * Runs the text-mode drawing and dialog code against a scripted platform, then checks the cells,
 * keys and sounds it leaves behind. Keys must be queued before a box is called, because the box
 * blocks until it reads an answer. To look at a box that would restore the screen on closing, a
 * test lets the script run dry: the ScriptEnded exception leaves the box half-way, still painted.
 * Tests that need several independent runs build their own platform, screen and toolkit inside the
 * loop.
 */
#include "tui/toolkit.h"

#include <gtest/gtest.h>

#include "platform/dos/cp437.h"
#include "platform/keys.h"
#include "support/scripted_platform.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenText;
using testing::ScriptedPlatform;
using testing::ScriptEnded;

class ToolkitTest : public ::testing::Test {
 protected:
  // Paints the screen with a pattern so that saves, restores and shadows show.
  void Paint() {
    // Row plus column is at most 105, below 0x70, so each attribute stays a distinct sum with the
    // high bit clear. The letter moves 7 places per row and 1 per column, so neighbouring cells
    // differ and a restore shifted by one cell would be noticed.
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        screen.WriteAt(row, col, static_cast<uint16_t>((row + col) % 0x70),
                       std::string(1, static_cast<char>('a' + (row * 7 + col) % 26)));
      }
    }
  }
  std::vector<TextCell> Cells() { return {platform.Video().cells.begin(), platform.Video().cells.end()}; }
  // Runs a box until the script runs out; returns true when it did (the box still waits).
  template <typename F>
  bool StillWaiting(F f) {
    // False means f returned by itself, so a box that closed on a wrong key fails the caller's
    // assertion.
    try {
      f();
      return false;
    } catch (const ScriptEnded&) {
      return true;
    }
  }

  // Declaration order matters: screen is built from platform, and toolkit from both.
  ScriptedPlatform platform;
  Screen screen{platform};
  Toolkit toolkit{platform, screen};
};

TEST_F(ToolkitTest, SchemesFollowTheDisplayType) {
  struct Case {
    uint8_t type;
    bool mono;
  } cases[] = {{1, true},  {5, true},  {0x0B, true}, {0, false}, {2, false},
               {4, false}, {6, false}, {7, false},   {8, false}, {0x0C, false}};
  for (const Case& c : cases) {
    toolkit.SelectColorScheme(c.type);
    toolkit.SetColors();
    EXPECT_EQ(toolkit.MonoDisplay(), c.mono) << int(c.type);
    EXPECT_EQ(toolkit.Colors().panel, c.mono ? 0x70 : 0x1E) << int(c.type);
  }
  // Mono is selected first because the loop ended on a colour type; otherwise an ignored code
  // could not be told from one that selects colour.
  toolkit.SelectColorScheme(1);
  toolkit.SelectColorScheme(3);  // unknown code: the choice stays
  EXPECT_TRUE(toolkit.MonoDisplay());
}

TEST_F(ToolkitTest, DrawFrameNeedsTwoByTwo) {
  // The dots reveal any cell a frame touches. Sizes are height, then width.
  screen.FillRect(1, 1, 25, 80, 0x07, '.');
  toolkit.DrawFrame(2, 2, 1, 10, 0x1F, kDoubleFrame);
  toolkit.DrawFrame(2, 2, 10, 1, 0x1F, kDoubleFrame);
  // Both rejected frames would have started at row 2, column 2, so this one row proves that
  // neither drew anything.
  EXPECT_EQ(ScreenText(screen, 2, 1, 12), "............");
  toolkit.DrawFrame(5, 5, 2, 2, 0x1F, kDoubleFrame);
  EXPECT_EQ(ScreenText(screen, 5, 4, 7), ".╔╗.");
  EXPECT_EQ(ScreenText(screen, 6, 4, 7), ".╚╝.");
  toolkit.DrawFrame(10, 10, 4, 6, 0x1F, kSingleFrame);
  EXPECT_EQ(ScreenText(screen, 10, 10, 15), "┌────┐");
  // The dots survive inside: a frame draws its border and does not clear the interior.
  EXPECT_EQ(ScreenText(screen, 11, 10, 15), "│....│");
  EXPECT_EQ(ScreenText(screen, 13, 10, 15), "└────┘");
}

TEST_F(ToolkitTest, ShadowTurnsBlocksBlackAndOtherCellsGrey) {
  screen.FillRect(1, 1, 25, 40, 0x1E, ' ');
  // The halves meet at column 41, so the two-column right shadow falls on one blank and one block.
  screen.FillRect(1, 41, 25, 40, 0x07, kFullBlock);
  toolkit.DrawShadow(5, 30, 5, 10, 'r');  // box rows 5-9, columns 30-39
  // Right edge: columns 40 (blank) and 41 (block), rows 6 to 10.
  for (int row = 6; row <= 10; ++row) {
    EXPECT_EQ(screen.Cell(row, 40).attr, 0x07) << row;
    // A full block shows only its foreground, so grey on black would leave it bright; attribute 0
    // makes it black.
    EXPECT_EQ(screen.Cell(row, 41).attr, 0x00) << row;
    EXPECT_EQ(screen.Cell(row, 41).ch, kFullBlock) << row;
  }
  // Bottom edge: row 10, columns 32 to 41.
  EXPECT_EQ(screen.Cell(10, 31).attr, 0x1E);
  EXPECT_EQ(screen.Cell(10, 32).attr, 0x07);
  EXPECT_EQ(screen.Cell(5, 40).attr, 0x1E);
  EXPECT_EQ(screen.Cell(11, 40).attr, 0x1E);
  EXPECT_EQ(screen.Cell(6, 42).attr, 0x07);  // beyond the shadow: untouched block
}

TEST_F(ToolkitTest, LeftShadowCoversTheTwoColumnsLeftOfTheBox) {
  screen.FillRect(1, 1, 25, 80, 0x1E, ' ');
  // The box covers columns 30-39. Its shadow takes columns 28-29 from row 6 down, and the bottom
  // row stops at 37, two short of the right edge.
  toolkit.DrawShadow(5, 30, 5, 10, 'x');
  EXPECT_EQ(screen.Cell(6, 28).attr, 0x07);
  EXPECT_EQ(screen.Cell(6, 29).attr, 0x07);
  EXPECT_EQ(screen.Cell(10, 37).attr, 0x07);
  EXPECT_EQ(screen.Cell(10, 38).attr, 0x1E);
  EXPECT_EQ(screen.Cell(6, 40).attr, 0x1E);
}

TEST_F(ToolkitTest, MessageBoxWaitsForEscapeAndRestoresTheScreen) {
  Paint();
  const auto before = Cells();
  platform.Key(key::Enter).Key(key::Escape);
  toolkit.MessageBox(10, 0x40, 0x4F, kDoubleFrame, "No label positions have been filled!");
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(platform.ErrorTones(), 1);  // Enter does not close a message box
  EXPECT_EQ(platform.Bells(), 1);
}

TEST_F(ToolkitTest, MessageBoxGeometry) {
  // The text has 36 characters, so the box is 36 + 6 = 42 wide, starting at 40 - 18 - 3 = 19.
  ASSERT_TRUE(StillWaiting(
      [&] { toolkit.MessageBox(10, 0x40, 0x4F, kDoubleFrame, "No label positions have been filled!"); }));
  // Box rows 10 to 14, columns 19 to 60; shadow to column 62, row 15.
  EXPECT_EQ(screen.Cell(10, 19).ch, 0xC9);
  EXPECT_EQ(screen.Cell(10, 60).ch, 0xBB);
  EXPECT_EQ(screen.Cell(14, 60).ch, 0xBC);
  EXPECT_EQ(ScreenText(screen, 12, 22, 57), "No label positions have been filled!");
  EXPECT_EQ(ScreenText(screen, 14, 27, 53), " ► Press Esc to continue ◄ ");
  EXPECT_EQ(screen.Cell(14, 27).attr, 0x40);
  EXPECT_EQ(screen.Cell(12, 22).attr, 0x4F);
  EXPECT_EQ(screen.Cell(15, 62).attr, 0x07);
}

TEST_F(ToolkitTest, MessageBoxWidthAndRowLimits) {
  // Ten characters would give a width of 16, which is raised to 30. Row 0 moves down to 1 and row
  // 20 up to 17.
  struct Case {
    int row;
    const char* text;
    int top, left, right;
  } cases[] = {
      {10, "0123456789", 10, 25, 54},  // at least 30 wide
      {0, "0123456789", 1, 25, 54},
      {20, "0123456789", 17, 25, 54},
  };
  for (const Case& c : cases) {
    ScriptedPlatform fresh;
    Screen s(fresh);
    Toolkit t(fresh, s);
    fresh.Extended(27);  // an extended key whose scan code is 27 closes the box too
    t.MessageBox(c.row, 0x40, 0x4F, kDoubleFrame, c.text);
    // The first call closed and took its box away. Tab does not close the second, so the script
    // ends with the corners still on screen.
    fresh.Key(key::Tab);
    try {
      t.MessageBox(c.row, 0x40, 0x4F, kDoubleFrame, c.text);
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(s.Cell(c.top, c.left).ch, 0xC9) << c.row;
    EXPECT_EQ(s.Cell(c.top, c.right).ch, 0xBB) << c.row;
  }
}

TEST_F(ToolkitTest, PromptBoxGeometry) {
  platform.Keys("x");
  // The 28-character question gives width 34, columns 23 to 56. The choices sit two rows below it,
  // brackets in the frame colour and letters in the text colour.
  ASSERT_TRUE(StillWaiting([&] {
    toolkit.PromptBox(8, 0x40, 0x4F, 2, 'Y', 'N', 0xFF, kDoubleFrame, "Do you want to quit Tagmora?");
  }));
  EXPECT_EQ(screen.Cell(8, 23).ch, 0xC9);
  EXPECT_EQ(screen.Cell(8, 56).ch, 0xBB);
  EXPECT_EQ(screen.Cell(14, 56).ch, 0xBC);
  EXPECT_EQ(ScreenText(screen, 10, 26, 53), "Do you want to quit Tagmora?");
  EXPECT_EQ(ScreenText(screen, 12, 36, 42), "[Y]/[N]");
  EXPECT_EQ(screen.Cell(12, 36).attr, 0x40);
  EXPECT_EQ(screen.Cell(12, 37).attr, 0x4F);
  EXPECT_EQ(screen.Cell(12, 41).attr, 0x4F);
  EXPECT_EQ(screen.Cell(15, 58).attr, 0x07);  // shadow corner
  EXPECT_EQ(platform.ErrorTones(), 1);        // "x" is no answer
}

TEST_F(ToolkitTest, PromptBoxAnswers) {
  struct Case {
    std::vector<uint8_t> keys;
    uint8_t answer;
    int errorTones;
  } cases[] = {
      {{'y'}, 'Y', 0},
      {{'Y'}, 'Y', 0},
      {{'n'}, 'N', 0},
      {{key::Escape}, key::Escape, 0},
      {{0, 89}, 'Y', 0},       // Shift+F6: its scan code is "Y"
      {{0, 72, 'n'}, 'N', 1},  // an arrow key sounds the tone once
      {{key::Enter, 'q', 'y'}, 'Y', 2},
      {{0xFF}, 0xFF, 0},  // the unused third slot holds FFh
  };
  for (const Case& c : cases) {
    ScriptedPlatform fresh;
    Screen s(fresh);
    Toolkit t(fresh, s);
    for (uint8_t k : c.keys) fresh.Key(k);
    // Choices are given in lower case yet come back in upper case. With a count of 2 the 'q' is
    // not accepted, so Enter and 'q' each sound a tone before 'y' answers.
    EXPECT_EQ(t.PromptBox(8, 0x40, 0x4F, 2, 'y', 'n', 'q', kDoubleFrame, "Question?"), c.answer);
    EXPECT_EQ(fresh.ErrorTones(), c.errorTones);
  }
}

TEST_F(ToolkitTest, PromptBoxRestoresTheScreenAndClampsChoiceCount) {
  Paint();
  const auto before = Cells();
  platform.Keys("n");
  // A count of 1 is raised to 2: were it taken literally, 'n' would be refused and the script
  // would run out.
  toolkit.PromptBox(8, 0x40, 0x4F, 1, 'Y', 'N', 'Q', kDoubleFrame, "Do you want to quit Tagmora?");
  EXPECT_EQ(Cells(), before);

  platform.Keys("q");
  // A count of 5 is lowered to 3, so the third choice answers.
  EXPECT_EQ(toolkit.PromptBox(8, 0x40, 0x4F, 5, 'Y', 'N', 'q', kDoubleFrame, "Three?"), 'Q');
  platform.Keys("z");
  ASSERT_TRUE(
      StillWaiting([&] { toolkit.PromptBox(8, 0x40, 0x4F, 3, 'Y', 'N', 'q', kDoubleFrame, "Three?"); }));
  // 6 characters: width 12, left column 34, x = 40: "[Y]/[N]/[Q]" from column 34.
  EXPECT_EQ(ScreenText(screen, 12, 34, 44), "[Y]/[N]/[Q]");
}

TEST_F(ToolkitTest, InfoBoxDrawsAndReturnsAtOnce) {
  // No key is queued, so any wait would end the script and fail the test. The attribute's high bit
  // passes through: 0x4F | 0x80 is 0xCF.
  toolkit.InfoBox(8, 0x40, 0x4F | 0x80, "Please wait while printing page", kDoubleFrame);
  // 31 characters: width 37, left column 40 - 15 - 3 = 22.
  EXPECT_EQ(screen.Cell(8, 22).ch, 0xC9);
  EXPECT_EQ(screen.Cell(8, 58).ch, 0xBB);
  EXPECT_EQ(ScreenText(screen, 10, 25, 55), "Please wait while printing page");
  EXPECT_EQ(screen.Cell(10, 25).attr, 0xCF);
  EXPECT_TRUE(platform.sounds.empty());
}

TEST_F(ToolkitTest, TonesAndFlush) {
  toolkit.Beep();
  toolkit.ErrorTone();
  using E = testing::SoundEvent;
  // Each tone is switched on, held, then switched off before the next starts.
  EXPECT_EQ(platform.sounds, (std::vector<E>{{E::ToneOn, 440},
                                             {E::Pause, 150},
                                             {E::ToneOff, 0},
                                             {E::ToneOn, 175},
                                             {E::Pause, 65},
                                             {E::ToneOff, 0}}));
  // The pair 0, 72 is one extended key, and the flush must remove both bytes.
  platform.TypeAhead({'a', 0, 72}).Keys("z");
  toolkit.FlushKeyboard();
  EXPECT_EQ(platform.TypeAheadLeft(), 0u);
  EXPECT_EQ(platform.WaitForKey(), 'z');  // keys typed later stay
}

}  // namespace
}  // namespace tagmora
