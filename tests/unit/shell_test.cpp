// The main screen: start-up, the key legend, the sheet, moving between labels, clearing,
// changing size and quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/cp437.h"
#include "platform/keys.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenRows;
using testing::ScreenText;
using testing::TestProgram;

// Runs the whole program on a simulated machine: keys are queued on the platform, the command loop
// handles them until the script ends, and the resulting screen cells, program state and sounds are
// compared with expected values. Tests of the main screen call StartUp, then Loop; the tests of
// quitting use Run, which covers start-up as well. Single scenarios share the fixture's program,
// while the table-driven tests build a new one for each case so that no state carries over. Screen
// rows and columns count from 1.
FileList OneFile() {
  FileList files;
  files.entries[0] = std::make_unique<FileEntry>(FileEntry{0x20, 0, 10, "README.TXT"});
  // The count is kept apart from the entries and has to be set by hand to match what was put in.
  files.count = 1;
  return files;
}

// GoogleTest constructs a new fixture for each test, so a change to the program or platform made
// in one test never reaches another.
class ShellTest : public ::testing::Test {
 protected:
  // Runs the command loop once over the scripted keys (it stops where the script runs out).
  void Loop() {
    // Keys have to be queued before this call. A test may call it repeatedly: the program and its
    // screen carry on from where the last script ended.
    t.Until([&] { t.program.RunCommandLoop(); });
  }
  // StoreScanResult takes no position and fills whichever label is current, so the index is set
  // first. The selection stays on the filled label afterwards; a test that needs another one
  // selected must move it back.
  void Fill(int position) {
    t.program.page.currentIndex = static_cast<int8_t>(position);
    t.program.page.StoreScanResult("T", "", 0xC4, OneFile());
  }

  TestProgram t;
};

// Covers the full height of the legend, columns 1 to 28, as text, then samples single cells for
// colour, because the text comparison says nothing about attributes.
TEST_F(ShellTest, MainPanelAtItsRowsAndColumns) {
  t.StartUp();
  Loop();
  // clang-format off
  const std::vector<std::string> expected = {
      "   Quorvelle Disk Labeler   ",
      "         Version 3.5        ",
      "┌──────────────────────────┐",
      "│ ESC  Cancel or Quit      │",
      "│                          │",
      "│ ←↕→  Select Labels       │",
      "│                          │",
      "│ ◄─┘  Fill Label Array    │",
      "│                          │",
      "│ F1   Get Some Help       │",
      "│                          │",
      "│ F2   View Disk Files     │",
      "│                          │",
      "│ F3   Print Filled Labels │",
      "│                          │",
      "│ F4   Clear Entire Page   │",
      "│                          │",
      "│ F5   Change Size  5¼\"    │",
      "│                          │",
      "│ F6   Setup Parameters    │",
      "│                          │",
      "│ F7   Change Directory    │",
      "└──────────────────────────┘",
      "                            ",
      "                            ",
  };
  // clang-format on
  EXPECT_EQ(ScreenRows(t.screen(), 1, 25, 1, 28), expected);
  // Column 29 is the gap between the legend, which ends at column 28, and the sheet, which starts
  // at column 30.
  EXPECT_EQ(t.screen().Cell(1, 29).attr, t.colors().line);
  EXPECT_EQ(t.screen().Cell(4, 3).attr, t.colors().keyName);
  EXPECT_EQ(t.screen().Cell(4, 7).attr, t.colors().panel);
  // Row 18, column 21 is the first character of the disk size on the F5 line, the part that
  // changes with the setting.
  EXPECT_EQ(t.screen().Cell(18, 21).attr, t.colors().highlight);
}

TEST_F(ShellTest, TwoDrivesAddTheF8LineToTheLegend) {
  // The drive count must be set before StartUp, which derives floppyCount and the F8 flag from it.
  t.platform.floppyDrives = 2;
  t.StartUp();
  Loop();
  EXPECT_TRUE(t.program.flags.driveChangeAvailable);
  EXPECT_EQ(ScreenText(t.screen(), 24, 1, 28), "│ F8   Change Drive A:\\    │");
  EXPECT_EQ(ScreenText(t.screen(), 25, 1, 28), "└──────────────────────────┘");
  // The F8 line lengthens the box by two rows: the bottom border moves from row 23 to row 25, and
  // row 23 becomes a spacer line.
  EXPECT_EQ(ScreenText(t.screen(), 23, 1, 28), "│                          │");
}

// Changing drives needs at least two of them, so the flag turns on between the cases 1 and 2; the
// count itself is passed on unchanged, zero included.
TEST_F(ShellTest, DriveCountFromTheEquipmentList) {
  struct Case {
    int drives;
    uint8_t count;
    bool f8;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {4, 4, true}};
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.platform.floppyDrives = c.drives;
    fresh.StartUp();
    EXPECT_EQ(fresh.program.floppyCount, c.count);
    EXPECT_EQ(fresh.program.flags.driveChangeAvailable, c.f8);
  }
}

// Twelve labels stand in two columns and six rows. Counting positions from 0, a name starts at row
// 3 + 4 * (position / 2) and column 40 + 25 * (position % 2): position 11 gives row 23, column 65.
TEST_F(ShellTest, TwelveLabelSheetWithTheLastPositionSelected) {
  t.StartUp();
  Loop();
  EXPECT_EQ(t.program.page.currentIndex, 11);
  EXPECT_EQ(ScreenText(t.screen(), 1, 30, 80), "┌────────────────────────┬────────────────────────┐");
  EXPECT_EQ(ScreenText(t.screen(), 3, 40, 47), " One    ");
  EXPECT_EQ(ScreenText(t.screen(), 3, 65, 72), " Two    ");
  // Row 5 is the first border between label rows, so it shows the left, middle and right junctions
  // at columns 30, 55 and 80.
  EXPECT_EQ(ScreenText(t.screen(), 5, 30, 30), "├");
  EXPECT_EQ(ScreenText(t.screen(), 5, 55, 55), "┼");
  EXPECT_EQ(ScreenText(t.screen(), 5, 80, 80), "┤");
  EXPECT_EQ(ScreenText(t.screen(), 23, 40, 47), " Eleven ");
  EXPECT_EQ(t.screen().Cell(3, 40).attr, t.colors().sheetName);
  EXPECT_EQ(t.screen().Cell(3, 31).attr, kGreyOnBlack);
  EXPECT_EQ(t.screen().Cell(3, 31).ch, kFullBlock);
  // The selected cell: black, framed, at rows 22 to 24, columns 56 to 79.
  EXPECT_EQ(ScreenText(t.screen(), 22, 56, 79), "┌──────────────────────┐");
  EXPECT_EQ(ScreenText(t.screen(), 23, 56, 79), "│████████ Twelve ██████│");
  EXPECT_EQ(ScreenText(t.screen(), 24, 56, 79), "└──────────────────────┘");
  // The blocks of the selected cell are still in the text, as the row above shows; black on black
  // is what makes them look empty.
  EXPECT_EQ(t.screen().Cell(23, 57).attr, kBlackOnBlack);
  EXPECT_EQ(t.screen().Cell(23, 65).attr, t.colors().selectedName);
  EXPECT_EQ(t.screen().Cell(22, 56).attr, t.colors().line);
}

// Arrows step through the positions in number order and not by their place on the sheet: Up and
// Left subtract one, Down and Right add one. Up from 4 therefore gives 3, the right-hand label one
// row higher. Past either end the index wraps, at 11 on the larger sheet and at 8 on the smaller.
TEST_F(ShellTest, ArrowsWrapAroundOnBothSheets) {
  // clang-format off
  struct Case {
    DiskSize size;
    int start;
    uint8_t scanCode;
    int expected;
  } cases[] = {
      {DiskSize::Size525, 0, scan::Up, 11},    {DiskSize::Size525, 0, scan::Left, 11},
      {DiskSize::Size525, 11, scan::Down, 0},  {DiskSize::Size525, 11, scan::Right, 0},
      {DiskSize::Size525, 4, scan::Up, 3},     {DiskSize::Size525, 4, scan::Down, 5},
      {DiskSize::Size35, 0, scan::Up, 8},      {DiskSize::Size35, 0, scan::Left, 8},
      {DiskSize::Size35, 8, scan::Down, 0},    {DiskSize::Size35, 8, scan::Right, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.StartUp();
    // The size is set directly because F5 would also move the selection to the last position; the
    // starting index can then be chosen freely.
    fresh.program.settings.diskSize = c.size;
    fresh.program.page.currentIndex = static_cast<int8_t>(c.start);
    fresh.platform.Extended(c.scanCode);
    fresh.Until([&] { fresh.program.RunCommandLoop(); });
    EXPECT_EQ(fresh.program.page.currentIndex, c.expected) << c.start << " " << int(c.scanCode);
    // Wrapping counts as a normal move, not as a key without meaning.
    EXPECT_EQ(fresh.platform.ErrorTones(), 0);
  }
}

TEST_F(ShellTest, MovingRedrawsTheOldCellInItsNormalLook) {
  t.StartUp();
  Fill(10);
  // Fill left the selection on 10. It goes back to 11 so that Up has an old cell to restore and a
  // filled one to select.
  t.program.page.currentIndex = 11;
  t.platform.Extended(scan::Up);
  Loop();
  // Twelve is back to grey blocks with its plain name; Eleven is selected with its marker.
  EXPECT_EQ(ScreenText(t.screen(), 23, 56, 79), "█████████ Twelve ███████");
  EXPECT_EQ(t.screen().Cell(22, 56).attr, kGreyOnBlack);
  EXPECT_EQ(ScreenText(t.screen(), 23, 31, 54), "│███████► Eleven ◄█████│");
  EXPECT_EQ(t.screen().Cell(23, 39).attr, t.colors().selectedMarker);
}

TEST_F(ShellTest, FilledMarkerStandsOneColumnLeftOfTheName) {
  t.StartUp();
  Fill(2);
  t.program.page.currentIndex = 11;
  Loop();
  // The name field is eight columns wide, 40 to 47, padded with blanks, so the markers stand at 39
  // and 48 whatever the name's length.
  EXPECT_EQ(ScreenText(t.screen(), 7, 39, 48), "► Three  ◄");
  EXPECT_EQ(t.screen().Cell(7, 39).attr, t.colors().filledMarker);
}

// Nine labels stand three by three, with names at row 5 + 8 * (position / 3) and column 35 + 16 *
// (position % 3). F5 selects position 8, and four steps left reach 4, the middle cell, whose name
// is at row 13, column 51.
TEST_F(ShellTest, NineLabelSheetGeometryAndSelectedCell) {
  t.StartUp();
  t.platform.Extended(scan::F5)
      .Extended(scan::Left)
      .Extended(scan::Left)
      .Extended(scan::Left)
      .Extended(scan::Left);
  Loop();
  EXPECT_EQ(t.program.settings.diskSize, DiskSize::Size35);
  EXPECT_EQ(t.program.page.currentIndex, 4);
  EXPECT_EQ(ScreenText(t.screen(), 18, 21, 23), "3½\"");
  EXPECT_EQ(ScreenText(t.screen(), 1, 30, 80), "┌───────────────┬───────────────┬───────────────┐  ");
  EXPECT_EQ(ScreenText(t.screen(), 9, 30, 80), "├───────────────┼───────────────┼───────────────┤  ");
  EXPECT_EQ(ScreenText(t.screen(), 5, 35, 42), " One    ");
  EXPECT_EQ(ScreenText(t.screen(), 21, 67, 74), " Nine   ");
  // Position 4 selected: rows 10 to 16, columns 47 to 61, " Five   " at row 13, column 51.
  EXPECT_EQ(ScreenText(t.screen(), 10, 47, 61), "┌─────────────┐");
  EXPECT_EQ(ScreenText(t.screen(), 13, 47, 61), "│███ Five   ██│");
  EXPECT_EQ(ScreenText(t.screen(), 16, 47, 61), "└─────────────┘");
  // Nothing of the wider sheet stays in columns 79 and 80.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(ScreenText(t.screen(), row, 79, 80), "  ") << row;
    // Blank text alone would not show a leftover colour, so the attribute is checked too.
    EXPECT_EQ(t.screen().Cell(row, 80).attr, t.colors().line) << row;
  }
}

// Both start rows begin at values other than the expected ones, which proves that a size change
// resets them: 3 becomes 14 for the smaller size, and 9 ends as 6 for the larger. Each change also
// selects the last position of the new sheet.
TEST_F(ShellTest, SizeChangeBackAndForthWithoutFilledLabels) {
  t.StartUp();
  t.program.settings.startRow525 = 9;
  t.program.settings.startRow35 = 3;
  t.platform.Extended(scan::F5);
  Loop();
  EXPECT_EQ(t.program.settings.startRow35, 14);
  EXPECT_EQ(t.program.page.currentIndex, 8);
  t.platform.Extended(scan::F5);
  Loop();
  EXPECT_EQ(t.program.settings.diskSize, DiskSize::Size525);
  EXPECT_EQ(t.program.page.currentIndex, 11);
  EXPECT_EQ(t.program.settings.startRow525, 6);
  EXPECT_EQ(ScreenText(t.screen(), 18, 21, 23), "5¼\"");
  EXPECT_EQ(ScreenText(t.screen(), 1, 78, 80), "──┐");
  EXPECT_EQ(t.platform.Beeps(), 0);  // no question without filled labels
}

// Agreeing to the change discards the filled labels, so the three state checks move together:
// either the size switches and label 3 is empty, or nothing changes. Escape counts as No, and
// letter case does not matter.
TEST_F(ShellTest, SizeChangeWithFilledLabelsAsksFirst) {
  struct Case {
    uint8_t answer;
    bool switched;
  } cases[] = {{'N', false}, {'n', false}, {key::Escape, false}, {'Y', true}, {'y', true}};
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.StartUp();
    fresh.program.page.currentIndex = 3;
    fresh.program.page.StoreScanResult("T", "", 0xC4, OneFile());
    // Both keys are queued at once; the question takes the second one as its answer.
    fresh.platform.Extended(scan::F5).Key(c.answer);
    fresh.Until([&] { fresh.program.RunCommandLoop(); });
    EXPECT_EQ(fresh.program.settings.diskSize == DiskSize::Size35, c.switched) << c.answer;
    EXPECT_EQ(fresh.program.page.hasFilledLabels, !c.switched) << c.answer;
    EXPECT_EQ(fresh.program.page.entries[3].filled, !c.switched) << c.answer;
    EXPECT_EQ(fresh.platform.Beeps(), 1);
  }
}

TEST_F(ShellTest, ClearPageAsksAndMovesToTheLastPosition) {
  struct Case {
    uint8_t answer;
    bool cleared;
  } cases[] = {{'N', false}, {key::Escape, false}, {'y', true}};
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.StartUp();
    fresh.program.page.currentIndex = 2;
    fresh.program.page.StoreScanResult("T", "", 0xC4, OneFile());
    fresh.platform.Extended(scan::F4).Key(c.answer);
    fresh.Until([&] { fresh.program.RunCommandLoop(); });
    EXPECT_EQ(fresh.program.page.entries[2].filled, !c.cleared);
    EXPECT_EQ(fresh.program.page.currentIndex, c.cleared ? 11 : 2);
    // After a No, position 2 is still selected, but its frame is at columns 31 and 54, outside the
    // range read here. Once cleared, the markers give way to plain blocks.
    EXPECT_EQ(ScreenText(fresh.screen(), 7, 39, 48), c.cleared ? "█ Three  █" : "► Three  ◄");
  }
}

// The script ends right after F4, so the loop stops while the question waits and the box is still
// on the screen. No label is filled here: unlike a size change, clearing asks even on an empty
// page.
TEST_F(ShellTest, ClearPageQuestionBox) {
  t.StartUp();
  t.platform.Extended(scan::F4);
  Loop();
  // 42 characters: box from column 16, 48 wide; the text from column 19.
  EXPECT_EQ(ScreenText(t.screen(), 10, 19, 60), "Are you sure you want to clear all labels?");
  EXPECT_EQ(ScreenText(t.screen(), 8, 16, 16), "╔");
  EXPECT_EQ(t.screen().Cell(8, 16).attr, t.colors().dialogFrame);
  EXPECT_EQ(t.screen().Cell(10, 19).attr, t.colors().dialogText);
  EXPECT_EQ(t.platform.Beeps(), 1);
}

// Every key but the main screen's commands, listed here apart from the program's own table: each
// sounds the error tone and changes nothing on the screen.
TEST_F(ShellTest, KeysWithoutMeaningSoundTheErrorTone) {
  // The extended prefix is left out because it starts a two-byte key and has no meaning alone.
  constexpr uint8_t kCommandKeys[] = {key::Escape, key::Enter, key::Extended};
  // F8 is listed although it does nothing with one drive, since it makes no error tone either.
  constexpr uint8_t kCommandScanCodes[] = {scan::F1, scan::F2, scan::F3, scan::F4,   scan::F5,   scan::F6,
                                           scan::F7, scan::F8, scan::Up, scan::Down, scan::Left, scan::Right};
  const auto isIn = [](const auto& list, int value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
  };
  t.StartUp();
  Loop();
  // The loop has to run once before this snapshot, so that the main screen is already drawn.
  const std::vector<std::string> before = ScreenRows(t.screen(), 1, 25);
  int tones = 0;
  const auto tryKey = [&](bool extended, int code) {
    SCOPED_TRACE((extended ? "scan code " : "key ") + std::to_string(code));
    if (extended) {
      t.platform.Extended(static_cast<uint8_t>(code));
    } else {
      t.platform.Key(static_cast<uint8_t>(code));
    }
    Loop();
    // All keys go to the same program, so the tones add up and each key must raise the total by
    // exactly one.
    EXPECT_EQ(t.platform.ErrorTones(), ++tones);
    EXPECT_EQ(t.program.page.currentIndex, 11);
    EXPECT_EQ(ScreenRows(t.screen(), 1, 25), before);
  };
  // An int counter is needed here: a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    if (!isIn(kCommandKeys, code)) tryKey(false, code);
  }
  for (int code = 0; code < 256; ++code) {
    if (!isIn(kCommandScanCodes, code)) tryKey(true, code);
  }
}

// The legend does not offer F8 here, yet the key is ignored without a beep or an error tone,
// unlike a key without meaning.
TEST_F(ShellTest, F8WithOneDriveIsSilent) {
  t.StartUp();
  t.platform.Extended(scan::F8);
  Loop();
  EXPECT_TRUE(t.platform.sounds.empty());
}

TEST_F(ShellTest, QuitQuestion) {
  struct Case {
    uint8_t answer;
    bool quits;
  } cases[] = {{'y', true}, {'Y', true}, {'n', false}, {'N', false}, {key::Escape, false}};
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.platform.Key(key::Escape).Key(c.answer);
    const int status = fresh.Run();
    // Zero is the program's own exit status. After a refusal the loop goes on reading, the script
    // runs out, and Run gives -1.
    EXPECT_EQ(status, c.quits ? 0 : -1) << c.answer;
    EXPECT_EQ(fresh.program.flags.quitRequested, c.quits);
    EXPECT_EQ(fresh.platform.Beeps(), 1);
  }
}

TEST_F(ShellTest, QuitQuestionBoxWhileOpen) {
  t.platform.Key(key::Escape);
  t.Run();
  EXPECT_EQ(ScreenText(t.screen(), 10, 26, 53), "Do you want to quit Tagmora?");
  EXPECT_EQ(ScreenText(t.screen(), 12, 36, 42), "[Y]/[N]");
  // The box is three columns wider than its text on each side and centred: 28 characters make 34
  // columns, (80 - 34) / 2 = 23 is the frame, and the text starts at 26.
  EXPECT_EQ(t.screen().Cell(8, 23).attr, t.colors().alertFrame);
}

TEST_F(ShellTest, ExitScreen) {
  // The attribute and cursor shape must be in place before Run, because the program picks them up
  // at the start and gives them back on exit.
  t.platform.display.textAttribute = 0x07;
  t.platform.display.cursorShape = 0x0D0E;
  t.platform.Key(key::Escape).Keys("y");
  // An assertion that stops the test, since the exit screen is drawn only when the program really
  // quits.
  ASSERT_EQ(t.Run(), 0);
  EXPECT_EQ(ScreenText(t.screen(), 4, 20, 60), "╔═══════════════════════════════════════╗");
  EXPECT_EQ(ScreenText(t.screen(), 19, 20, 60), "╚═══════════════════════════════════════╝");
  EXPECT_EQ(ScreenText(t.screen(), 6, 22, 58), "┌───────────────────────────────────┐");
  EXPECT_EQ(ScreenText(t.screen(), 8, 37, 43), "Tagmora");
  EXPECT_EQ(ScreenText(t.screen(), 10, 35, 45), "Version 3.5");
  EXPECT_EQ(t.screen().Cell(6, 22).attr, kGreyOnBlack);
  EXPECT_EQ(t.screen().Cell(8, 37).attr, t.colors().panel);
  EXPECT_EQ(t.screen().Cell(1, 1).attr, 0x07);  // cleared in the attribute the program found
  // The cursor is left at the start of a line below the outer box, which ends at row 19.
  EXPECT_EQ(t.platform.Video().cursorRow, 21);
  EXPECT_EQ(t.platform.Video().cursorCol, 1);
  EXPECT_EQ(t.platform.Video().cursorShape, 0x0D0E);
}

TEST_F(ShellTest, MonochromeDisplayTakesTheMonochromeScheme) {
  // The display kind and mode are set before StartUp, which chooses the colour scheme.
  t.platform.display.kind = DisplayKind::Monochrome;
  t.platform.display.videoMode = 7;
  t.StartUp();
  Loop();
  EXPECT_TRUE(t.program.toolkit.MonoDisplay());
  // Literal attributes are used instead of the program's colour table, so the test pins the scheme
  // itself: 70h is inverse and 07h normal on a monochrome adapter.
  EXPECT_EQ(t.screen().Cell(1, 5).attr, 0x70);
  EXPECT_EQ(t.screen().Cell(23, 65).attr, 0x07);  // selected name
}

}  // namespace
}  // namespace tagmora
