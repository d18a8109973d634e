#include "setup/margins_dialog.h"

#include <string>

#include "platform/dos/cp437.h"
#include "platform/keys.h"

namespace tagmora {

namespace {

constexpr int kSaveRow = 9, kSaveCol = 15, kSaveRows = 10, kSaveCols = 64;
constexpr int kFrameRow = 9, kFrameCol = 15, kFrameRows = 9, kFrameCols = 62;
constexpr int kScaleCol = 17;

const char* const kHint = "↑↓ Select Row/Margin      ← → Set Value      ◄─┘ Accept";

// The column where a value's digits land on its scale: 31 for 1, 73 for 15.
int ValueColumn(int value) {
  return 28 + 3 * value;
}

}  // namespace

// One scale line: where it is, its label and the working value. `plain` is the row as the
// dialog drew it before any value was marked, so unmarking gives back exactly what was there,
// also for a value that lands off the scale.
struct MarginsDialog::Line {
  int row;
  const char* label;
  uint8_t value;
  ScreenSave plain;
};

MarginsDialog::MarginsDialog(const UiContext& ui, Settings& settings, ScreenSave& save)
    : platform_(ui.platform), screen_(ui.screen), toolkit_(ui.toolkit), settings_(settings), save_(save) {}

void MarginsDialog::EditMargins(DiskSize size) {
  const bool small = size == DiskSize::Size35;
  uint8_t& storedRow = small ? settings_.startRow35 : settings_.startRow525;
  uint8_t& storedMargin = small ? settings_.leftMargin35 : settings_.leftMargin525;

  screen_.SaveRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, save_);
  DrawDialog(size);
  Line lines[2] = {{13, "Start Row", storedRow, {}}, {15, "Left Margin", storedMargin, {}}};
  for (Line& line : lines) screen_.SaveRect(line.row, 1, 1, kScreenCols, line.plain);
  int current = 0;
  DrawLine(lines[0], true);
  DrawLine(lines[1], false);

  for (;;) {
    uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) break;
    if (key == key::Enter) {
      storedRow = lines[0].value;
      storedMargin = lines[1].value;
      break;
    }
    if (key == key::Extended) {
      uint8_t& value = lines[current].value;
      switch (platform_.WaitForKey()) {
        case scan::Right:
          value = static_cast<uint8_t>(value < kMarginHighest ? value + 1 : kMarginLowest);
          DrawLine(lines[current], true);
          continue;
        case scan::Left:
          value = static_cast<uint8_t>(value > kMarginLowest ? value - 1 : kMarginHighest);
          DrawLine(lines[current], true);
          continue;
        case scan::Up:
        case scan::Down:
          DrawLine(lines[current], false);
          current = 1 - current;
          DrawLine(lines[current], true);
          continue;
        case scan::F1:
          if (openHelp_) openHelp_();
          continue;
        default: break;
      }
    }
    toolkit_.Beep();
  }
  screen_.RestoreRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, save_);
}

void MarginsDialog::DrawDialog(DiskSize size) {
  const ColorScheme& colors = toolkit_.Colors();
  const char* title = size == DiskSize::Size35 ? " ► Settings For 3½\" Disk Labels ◄ "
                                               : " ► Settings For 5¼\" Disk Labels ◄ ";
  toolkit_.DrawWindow(kFrameRow, kFrameCol, kFrameRows, kFrameCols, colors.dialogFrame, colors.dialogFrame);
  screen_.WriteCentered(kFrameRow, 16, 76, colors.dialogFrame, Cp437(title));
  screen_.WriteCentered(11, 16, 76, colors.dialogText, Cp437(kHint));
  screen_.WriteAt(13, kScaleCol, colors.dialogFrame,
                  "Start Row   : 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15");
  screen_.WriteAt(15, kScaleCol, colors.dialogFrame,
                  "Left Margin : 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15");
}

// Redraws a line from its plain picture: the label and the value in the selection colour when
// current (the value blinking), otherwise only the value, steady.
void MarginsDialog::DrawLine(const Line& line, bool current) {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.RestoreRect(line.row, 1, 1, kScreenCols, line.plain);
  if (current) screen_.WriteAt(line.row, kScaleCol, colors.selection, line.label);
  const int col = ValueColumn(line.value);
  if (col > kScreenCols) return;
  const std::string digits = std::to_string(line.value);
  const uint16_t attr = current ? (colors.selection | kBlink) : colors.selection;
  screen_.WriteAt(line.row, col, attr, digits.substr(0, static_cast<size_t>(kScreenCols - col + 1)));
}

}  // namespace tagmora
