/*
 * Types scripted keys into a one-line text field and checks the text, the cursor, the colours and
 * the tones that result. The keys are queued before the editor starts, and it reads them until
 * Enter confirms or Escape cancels. A script without either ends in an exception, which leaves the
 * field on the screen as it looks during editing. The screen is only the scripted platform's
 * memory, so a test can read back what was drawn once the editor has stopped.
 */
#include "tui/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/scripted_platform.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenText;
using testing::ScriptedPlatform;

constexpr int kRow = 14;
constexpr int kCol = 28;
// An extended key takes two bytes in a script, this prefix and then the scan code, so X,
// scan::Left is a single key press.
constexpr uint8_t X = key::Extended;

class LineEditorTest : public ::testing::Test {
 protected:
  // This attribute differs from the 0x07 of the fill characters, so a test can tell blanks drawn
  // in the caller's colour from cleared fill.
  LineEditorTest() { screen.SetTextAttribute(0x1E); }

  // Runs the editor on `text` with the key bytes, all of which it must consume.
  bool Edit(Text& text, int width, const std::vector<uint8_t>& keys) {
    for (uint8_t byte : keys) platform.Key(byte);
    const bool confirmed = editor.EditLine(text, width, kCol, kRow);
    // Keys left over mean that the editor returned before the end of the script.
    EXPECT_EQ(platform.KeysLeft(), 0u);
    return confirmed;
  }
  // Runs the editor until the script runs out, to look at the field while it is open.
  void EditUntilScriptEnds(Text& text, int width) {
    EXPECT_THROW(editor.EditLine(text, width, kCol, kRow), testing::ScriptEnded);
  }
  int CursorIndex() { return platform.Video().cursorCol - kCol; }
  // The last column is included, hence the minus one for exactly width cells.
  std::string Field(int width) { return ScreenText(screen, kRow, kCol, kCol + width - 1); }

  // Members are constructed in the order they are declared, and each one below takes references to
  // those above it, so this order must stay.
  ScriptedPlatform platform;
  Screen screen{platform};
  Toolkit toolkit{platform, screen};
  LineEditor editor{platform, screen, toolkit};
};

// Each case is followed by Enter; the cursor is where it stood when Enter was read.
struct EditCase {
  const char* name;
  Text start;
  int width;
  std::vector<uint8_t> keys;
  Text result;
  // Counted from the first cell of the field. It equals width when the text is full and the cursor
  // stands behind it.
  int cursor;
  int errorTones;
};

TEST_F(LineEditorTest, KeyTable) {
  // In the last cell a character is taken with a tone and the cursor stays. From abcd in width 6,
  // x moves the cursor to index 5, y fills that cell and z replaces y, giving abcdxz and two
  // tones. A text that is full from the start has its cursor at index 6, where typing changes
  // nothing and stays silent. Moving or deleting past the left end sounds a tone, but Del at the
  // right end does not.
  const EditCase cases[] = {
      {"typing appends", "", 8, {'a', 'b', 'c'}, "abc", 3, 0},
      {"typing inserts at the cursor", "ace", 8, {X, scan::Left, X, scan::Left, 'b'}, "abce", 2, 0},
      {"home inserts at the front", "bc", 8, {X, scan::Home, 'a'}, "abc", 1, 0},
      {"typing in the middle of a full text pushes the last character out",
       "abcdef",
       6,
       {X, scan::Home, 'X'},
       "Xabcde",
       1,
       0},
      {"the last cell takes characters but keeps the cursor", "abcd", 6, {'x', 'y', 'z'}, "abcdxz", 5, 2},
      {"full text with the cursor after it takes nothing", "abcdef", 6, {'x'}, "abcdef", 6, 0},
      {"width one: every character replaces the only cell", "", 1, {'a', 'b'}, "b", 0, 2},
      {"backspace deletes before the cursor", "abc", 8, {X, scan::Left, key::Backspace}, "ac", 1, 0},
      {"backspace on a full field deletes the last character", "abcdef", 6, {key::Backspace}, "abcde", 5, 0},
      {"home then backspace is refused", "abc", 8, {X, scan::Home, key::Backspace}, "abc", 0, 1},
      {"del deletes at the cursor", "abc", 8, {X, scan::Home, X, scan::Del}, "bc", 0, 0},
      {"del at the end is silent", "abc", 8, {X, scan::Del}, "abc", 3, 0},
      {"del after a full field is silent", "abcdef", 6, {X, scan::Del}, "abcdef", 6, 0},
      {"left at the start is refused", "", 8, {X, scan::Left}, "", 0, 1},
      {"end then right is refused", "abc", 8, {X, scan::Home, X, scan::End, X, scan::Right}, "abc", 3, 1},
      {"right moves within the text", "abc", 8, {X, scan::Home, X, scan::Right}, "abc", 1, 0},
      {"ctrl-end empties the text", "abc", 8, {X, scan::CtrlEnd}, "", 0, 0},
      {"ins and other extended keys are refused",
       "ab",
       8,
       {X, scan::Ins, X, scan::Up, X, scan::F2},
       "ab",
       2,
       3},
      {"control and high characters are refused", "ab", 8, {key::Tab, 0x01, 0x7F, 0x82, 0xB0}, "ab", 2, 5},
      {"blank and tilde are accepted", "", 8, {' ', '~'}, " ~", 2, 0},
      {"enter on an empty field", "", 8, {}, "", 0, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own platform, so the tones counted and the cursor read belong to that case
    // alone.
    ScriptedPlatform fresh;
    Screen s{fresh};
    Toolkit t{fresh, s};
    LineEditor e{fresh, s, t};
    for (uint8_t byte : c.keys) fresh.Key(byte);
    fresh.Key(key::Enter);
    Text text = c.start;
    EXPECT_TRUE(e.EditLine(text, c.width, kCol, kRow));
    // Enter does not move the cursor, so its place after the call is where the last key of the
    // case left it.
    const int cursorAtEnter = fresh.Video().cursorCol - kCol;
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(cursorAtEnter, c.cursor);
    EXPECT_EQ(fresh.ErrorTones(), c.errorTones);
    EXPECT_LE(text.size(), static_cast<size_t>(c.width));
  }
}

TEST_F(LineEditorTest, FieldShowsTextThenFillCharactersInGrey) {
  platform.Key('x');
  Text text = "ab";
  EditUntilScriptEnds(text, 6);
  EXPECT_EQ(Field(6), "abx░░░");
  EXPECT_EQ(screen.Cell(kRow, kCol).attr, toolkit.Colors().selectedName);
  EXPECT_EQ(screen.Cell(kRow, kCol + 2).attr, toolkit.Colors().selectedName);
  // Index 3 is the first cell after abx, where the fill and its own colour begin.
  EXPECT_EQ(screen.Cell(kRow, kCol + 3).attr, 0x07);
  EXPECT_EQ(screen.Cell(kRow, kCol + 6).ch, ' ');  // nothing drawn right of the field
  EXPECT_EQ(CursorIndex(), 3);
}

TEST_F(LineEditorTest, DeletingRedrawsTheFreedCellAsFill) {
  platform.Extended(scan::Home).Extended(scan::Del);
  Text text = "abc";
  EditUntilScriptEnds(text, 5);
  // The c moved one cell left, so the cell it came from must be drawn again as fill or the c would
  // show twice.
  EXPECT_EQ(Field(5), "bc░░░");
  EXPECT_EQ(CursorIndex(), 0);
}

TEST_F(LineEditorTest, FullTextShowsNoFillAndPutsTheCursorRightOfTheField) {
  Text text = "abcdef";
  EditUntilScriptEnds(text, 6);
  EXPECT_EQ(Field(6), "abcdef");
  EXPECT_EQ(CursorIndex(), 6);
}

// Only the cells after the text change. The text keeps the field colour, while the fill becomes
// blanks in the attribute that was set before the call, and that attribute is also set again at
// the end.
TEST_F(LineEditorTest, EnterTurnsTheFillIntoBlanksInTheTextAttribute) {
  Text text = "ab";
  EXPECT_TRUE(Edit(text, 5, {key::Enter}));
  EXPECT_EQ(Field(5), "ab   ");
  EXPECT_EQ(screen.Cell(kRow, kCol).attr, toolkit.Colors().selectedName);
  EXPECT_EQ(screen.Cell(kRow, kCol + 2).attr, 0x1E);
  EXPECT_EQ(screen.Cell(kRow, kCol + 4).attr, 0x1E);
  EXPECT_EQ(screen.TextAttribute(), 0x1E);
}

TEST_F(LineEditorTest, EscapeRestoresTheTextAndLeavesTheFieldAsDrawn) {
  Text text = "title";
  EXPECT_FALSE(Edit(text, 8, {X, scan::CtrlEnd, 'n', 'e', 'w', key::Escape}));
  EXPECT_EQ(text, "title");
  // Escape restores the string but not the picture, so a caller that goes on showing the field
  // must draw the old text again.
  EXPECT_EQ(Field(8), "new░░░░░");
}

TEST_F(LineEditorTest, TextWiderThanTheFieldIsCutForEditingButEscapeGivesItAllBack) {
  const Text stored = "A title stored on the wider sheet!!";  // 35 characters
  const struct {
    uint8_t endKey;
    Text result;
  } cases[] = {{key::Escape, stored}, {key::Enter, stored.substr(0, 23)}};
  // Enter keeps the cut even though nothing was typed: 35 characters become 23. The uncut text
  // returns only with Escape.
  for (const auto& c : cases) {
    ScriptedPlatform fresh;
    Screen s{fresh};
    Toolkit t{fresh, s};
    LineEditor e{fresh, s, t};
    fresh.Key(c.endKey);
    Text text = stored;
    e.EditLine(text, 23, kCol, kRow);
    EXPECT_EQ(text, c.result) << int(c.endKey);
    // Reads one cell more than the field has. The blank there shows that the cut text does not run
    // over the right edge.
    EXPECT_EQ(ScreenText(s, kRow, kCol, kCol + 23), stored.substr(0, 23) + " ") << int(c.endKey);
  }
}

TEST_F(LineEditorTest, CtrlEndThenEscapeRestoresTheText) {
  Text text = "keep me";
  EXPECT_FALSE(Edit(text, 10, {X, scan::CtrlEnd, key::Escape}));
  EXPECT_EQ(text, "keep me");
  EXPECT_EQ(Field(10), "░░░░░░░░░░");
}

TEST_F(LineEditorTest, F1HidesTheCursorForTheHelpAndShowsItAgain) {
  // Starts as true so that the check below also fails if the help is never called.
  bool visibleDuringHelp = true;
  int helpCalls = 0;
  editor.SetHelp([&] {
    ++helpCalls;
    visibleDuringHelp = platform.Video().CursorVisible();
  });
  // The cursor has to be visible beforehand, or hiding it for the help would show no difference.
  screen.SetCursorVisibility(kCursorVisible);
  Text text = "ab";
  // The c typed after the help lands behind ab, so the editor carries on with its text and cursor
  // unchanged.
  EXPECT_TRUE(Edit(text, 8, {X, scan::F1, 'c', key::Enter}));
  EXPECT_EQ(helpCalls, 1);
  EXPECT_FALSE(visibleDuringHelp);
  EXPECT_TRUE(platform.Video().CursorVisible());
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(platform.ErrorTones(), 0);
}

TEST_F(LineEditorTest, TheLastCellToneIsTheErrorTone) {
  Text text = "a";
  // In width 2 the cursor after a already stands in the last cell, so b is accepted there with
  // exactly one tone.
  EXPECT_TRUE(Edit(text, 2, {'b', key::Enter}));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(platform.Tones(), std::vector<int>{175});
}

}  // namespace
}  // namespace tagmora
