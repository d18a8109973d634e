#include <gtest/gtest.h>

#include "setup/margins_dialog.h"
#include "setup_fixture.h"

namespace tagmora {
namespace {

using testing::SetupTest;

const char* const kStartScale = "Start Row   : 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15";
const char* const kMarginScale = "Left Margin : 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15";

class MarginsTest : public SetupTest {
 protected:
  // The columns of rows 13 and 15 that carry the blink bit.
  std::vector<std::pair<int, int>> BlinkingCells() {
    std::vector<std::pair<int, int>> cells;
    for (int row : {13, 15}) {
      for (int col = 1; col <= kScreenCols; ++col) {
        if (Cell(row, col).attr & kBlink) cells.push_back({row, col});
      }
    }
    return cells;
  }
  // Runs the keys into a fresh 5.25-inch dialog whose working values start as given.
  void OpenWith(uint8_t startRow, uint8_t leftMargin) {
    settings().startRow525 = startRow;
    settings().leftMargin525 = leftMargin;
    ASSERT_TRUE(Margins(DiskSize::Size525));
  }
};

TEST_F(MarginsTest, DialogShowsBothScalesWithTheStartRowCurrent) {
  ASSERT_TRUE(Margins(DiskSize::Size525));
  EXPECT_EQ(Text(9, 15, 76), "╔═════════════ ► Settings For 5¼\" Disk Labels ◄ ═════════════╗");
  EXPECT_EQ(Text(11, 17, 75), "  ↑↓ Select Row/Margin      ← → Set Value      ◄─┘ Accept  ");
  EXPECT_EQ(Text(13, 17, 74), kStartScale);
  EXPECT_EQ(Text(15, 17, 74), kMarginScale);
  EXPECT_EQ(Text(17, 15, 76), "╚════════════════════════════════════════════════════════════╝");
  EXPECT_EQ(Cell(13, 17).attr, colors().selection);
  EXPECT_EQ(Cell(13, 25).attr, colors().selection);
  EXPECT_EQ(Cell(15, 17).attr, colors().dialogFrame);
  // Default 5.25-inch start row 6 at column 46, blinking; left margin 3 at column 37, steady.
  EXPECT_EQ(Cell(13, 46).attr, colors().selection | kBlink);
  EXPECT_EQ(Cell(15, 37).attr, colors().selection);
  EXPECT_EQ(Cell(13, 43).attr, colors().dialogFrame);
  EXPECT_EQ(Cell(11, 20).attr, colors().dialogText);
  EXPECT_EQ(Cell(10, 78).attr, kBlackOnBlack);  // shadow over the sheet

  Restart();
  ASSERT_TRUE(Margins(DiskSize::Size35));
  EXPECT_EQ(Text(9, 15, 76), "╔═════════════ ► Settings For 3½\" Disk Labels ◄ ═════════════╗");
  EXPECT_EQ(Cell(13, 28 + 3 * 14).attr, colors().selection | kBlink);  // 3.5-inch start row 14
  EXPECT_EQ(Cell(13, 28 + 3 * 14 + 1).attr, colors().selection | kBlink);
}

TEST_F(MarginsTest, ArrowsStepAndWrapTheCurrentValue) {
  struct Case {
    const char* name;
    uint8_t startRow, leftMargin;
    std::vector<uint8_t> scans;
    uint8_t expectedRow, expectedMargin;
  } cases[] = {
      {"right", 6, 3, {scan::Right}, 7, 3},
      {"right at 15 wraps to 1", 15, 3, {scan::Right}, 1, 3},
      {"left at 1 wraps to 15", 1, 3, {scan::Left}, 15, 3},
      {"left", 10, 3, {scan::Left, scan::Left}, 8, 3},
      {"down then right edits the margin", 6, 15, {scan::Down, scan::Right}, 6, 1},
      {"up also switches", 6, 1, {scan::Up, scan::Left}, 6, 15},
      {"switch back", 6, 3, {scan::Down, scan::Up, scan::Right}, 7, 3},
      {"out of range 0: right gives 1", 0, 3, {scan::Right}, 1, 3},
      {"out of range 0: left gives 15", 0, 3, {scan::Left}, 15, 3},
      {"out of range 200: right gives 1", 200, 3, {scan::Right}, 1, 3},
      {"out of range 200: left steps down", 200, 3, {scan::Left}, 199, 3},
  };
  for (const Case& c : cases) {
    Restart();
    for (uint8_t code : c.scans) keys().Extended(code);
    keys().Key(key::Enter);
    settings().startRow525 = c.startRow;
    settings().leftMargin525 = c.leftMargin;
    ASSERT_FALSE(Margins(DiskSize::Size525)) << c.name;
    EXPECT_EQ(settings().startRow525, c.expectedRow) << c.name;
    EXPECT_EQ(settings().leftMargin525, c.expectedMargin) << c.name;
    EXPECT_EQ(t().platform.Beeps(), 0) << c.name;
  }
}

TEST_F(MarginsTest, ExactlyTheCurrentLinesValueBlinks) {
  // Start row 12 (columns 64-65), left margin 9 (column 55).
  const std::vector<std::pair<int, int>> startRowBlinks = {{13, 64}, {13, 65}};
  const std::vector<std::pair<int, int>> marginBlinks = {{15, 55}};
  for (int switches = 0; switches <= 5; ++switches) {
    Restart();
    for (int i = 0; i < switches; ++i) keys().Extended(i % 2 ? scan::Up : scan::Down);
    OpenWith(12, 9);
    const bool onMargin = switches % 2 == 1;
    EXPECT_EQ(BlinkingCells(), onMargin ? marginBlinks : startRowBlinks) << switches;
    EXPECT_EQ(Cell(13, 17).attr, onMargin ? colors().dialogFrame : colors().selection) << switches;
    EXPECT_EQ(Cell(15, 17).attr, onMargin ? colors().selection : colors().dialogFrame) << switches;
    // The line left keeps its value marked, steady.
    EXPECT_EQ(Cell(onMargin ? 13 : 15, onMargin ? 64 : 55).attr, colors().selection) << switches;
  }
}

TEST_F(MarginsTest, SteppingGivesTheScaleNumberBackUnmarked) {
  keys().Extended(scan::Right).Extended(scan::Right).Extended(scan::Right).Extended(scan::Right);
  OpenWith(9, 3);  // 9 -> 13: passes 10, 11, 12
  EXPECT_EQ(Text(13, 17, 74), kStartScale);
  for (int col = 31; col <= 74; ++col) {
    const bool value = col == 67 || col == 68;
    EXPECT_EQ(Cell(13, col).attr, value ? (colors().selection | kBlink) : colors().dialogFrame) << col;
  }
}

TEST_F(MarginsTest, EscapeKeepsTheSettingsAndEnterWithoutChangesStoresThemUnchanged) {
  keys().Extended(scan::Right).Extended(scan::Down).Extended(scan::Left).Key(key::Escape);
  EXPECT_FALSE(Margins(DiskSize::Size525));
  EXPECT_EQ(settings().startRow525, 6);
  EXPECT_EQ(settings().leftMargin525, 3);

  keys().Key(key::Enter);
  settings().startRow525 = 11;
  EXPECT_FALSE(Margins(DiskSize::Size525));
  EXPECT_EQ(settings().startRow525, 11);
  EXPECT_EQ(settings().leftMargin525, 3);
}

TEST_F(MarginsTest, TheChosenLayoutsPairChangesWhateverThePageShows) {
  ASSERT_EQ(settings().diskSize, DiskSize::Size525);
  keys().Extended(scan::Right).Extended(scan::Down).Extended(scan::Right).Key(key::Enter);
  EXPECT_FALSE(Margins(DiskSize::Size35));
  EXPECT_EQ(settings().startRow35, 15);
  EXPECT_EQ(settings().leftMargin35, 4);
  EXPECT_EQ(settings().startRow525, 6);
  EXPECT_EQ(settings().leftMargin525, 3);
  EXPECT_EQ(settings().diskSize, DiskSize::Size525);
}

TEST_F(MarginsTest, OtherKeysBeepAndChangeNothing) {
  OpenWith(6, 3);
  const std::vector<TextCell> before = Cells();
  Restart();
  keys().Keys("x6 ").Key(key::Tab).Extended(scan::F2).Extended(scan::Home).Extended(scan::PgDn);
  OpenWith(6, 3);
  EXPECT_EQ(t().platform.Beeps(), 7);
  EXPECT_EQ(t().platform.ErrorTones(), 0);
  EXPECT_EQ(Cells(), before);
}

TEST_F(MarginsTest, F1ShowsTheMarginsHelpAndTheDialogGoesOn) {
  keys().Extended(scan::F1);
  OpenWith(6, 3);
  EXPECT_EQ(Text(8, 19, 68), "     Default margins are pre-set according to disk");
  Restart();
  keys().Extended(scan::F1).Key(key::Escape).Extended(scan::Right).Key(key::Enter);
  EXPECT_FALSE(Margins(DiskSize::Size525));
  EXPECT_EQ(settings().startRow525, 7);
}

TEST_F(MarginsTest, ClosingGivesTheScreenBack) {
  for (uint8_t last : {key::Escape, key::Enter}) {
    Restart();
    PaintScreen();
    const std::vector<TextCell> before = Cells();
    keys().Extended(scan::Right).Extended(scan::Down).Key(last);
    EXPECT_FALSE(Margins(DiskSize::Size525));
    EXPECT_EQ(Cells(), before) << int(last);
  }
}

TEST_F(MarginsTest, ValuesOffTheScaleStayInsideTheScreen) {
  struct Case {
    uint8_t value;
    int firstCol;  // where its digits start; past 80 nothing is shown
    const char* shown;
  } cases[] = {{0, 28, "0"}, {16, 76, "16"}, {17, 79, "17"}, {18, 82, ""}, {200, 628, ""}, {255, 793, ""}};
  for (const Case& c : cases) {
    Restart();
    PaintScreen();
    const std::vector<TextCell> painted = Cells();
    keys().Extended(scan::Down);  // the start row line gets unmarked once
    settings().startRow525 = c.value;
    settings().leftMargin525 = c.value;
    ASSERT_TRUE(Margins(DiskSize::Size525)) << int(c.value);
    const std::vector<TextCell> open = Cells();
    // Nothing outside the dialog's area changed.
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        const bool inDialog = row >= 9 && row <= 18 && col >= 15 && col <= 78;
        const bool valueCell = (row == 13 || row == 15) && c.firstCol <= 80 && col >= c.firstCol &&
                               col < c.firstCol + static_cast<int>(std::string(c.shown).size());
        if (inDialog || valueCell) continue;
        const size_t i = static_cast<size_t>((row - 1) * kScreenCols + col - 1);
        EXPECT_EQ(open[i], painted[i]) << int(c.value) << " at " << row << "," << col;
      }
    }
    if (c.firstCol <= 80) {
      EXPECT_EQ(Text(15, c.firstCol, c.firstCol + static_cast<int>(std::string(c.shown).size()) - 1),
                c.shown);
      EXPECT_EQ(Cell(15, c.firstCol).attr, colors().selection | kBlink) << int(c.value);
      EXPECT_EQ(Cell(13, c.firstCol).attr, colors().selection) << int(c.value);
    }
    EXPECT_LE(BlinkingCells().size(), 2u) << int(c.value);
  }
}

TEST_F(MarginsTest, UnmarkingAValueOffTheScaleRestoresWhatWasUnderIt) {
  settings().startRow525 = 0;
  ASSERT_TRUE(Margins(DiskSize::Size525));
  EXPECT_EQ(Text(13, 28, 28), "0");
  Restart();
  keys().Extended(scan::Right).Extended(scan::Left);  // 0 -> 1 -> 15
  settings().startRow525 = 0;
  ASSERT_TRUE(Margins(DiskSize::Size525));
  EXPECT_EQ(Text(13, 17, 74), kStartScale);
  EXPECT_EQ(Cell(13, 28).attr, colors().dialogFrame);
  EXPECT_EQ(Cell(13, 73).attr, colors().selection | kBlink);
}

}  // namespace
}  // namespace tagmora
