#pragma once
// The direct video layer: writes characters and attributes straight into the cells of the
// text screen. Positions are 1-based (row 1 at the top, column 1 at the left). Writes run on
// cell indexes, so text that passes column 80 goes on at column 1 of the next row; cells
// beyond the last row are dropped. No operation moves the hardware cursor but MoveCursor.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tagmora {

// Attribute arguments are 16-bit; with this bit set an operation stores characters only.
constexpr uint16_t kCharsOnly = 0x8000;

constexpr uint16_t kCursorHidden = 0x2000;
constexpr uint16_t kCursorVisible = 0x0000;

// A saved rectangle: its cells row by row, character then attribute, nothing else.
using ScreenSave = std::vector<uint8_t>;

struct ScreenState {
  uint8_t videoMode = 3;
  uint8_t displayType = 8;  // 8 VGA colour, 1 monochrome adapter
  uint16_t writePos = 0;
  uint16_t startCursorShape = 0x0607;
  uint16_t normalCursorShape = 0x0607;
};

class Screen {
 public:
  explicit Screen(Platform& platform);

  // Examines the display and fills the state; WritePos becomes 0.
  void DetectVideo();
  const ScreenState& State() const { return state_; }

  void WriteAt(int row, int col, uint16_t attr, std::string_view text);
  // First column is floor((left + right - 1 - length) / 2) + 1.
  void WriteCentered(int row, int left, int right, uint16_t attr, std::string_view text);
  void WriteNext(uint16_t attr, std::string_view text);
  void FillRect(int row, int col, int height, int width, uint16_t attr, uint8_t ch);
  void FillNext(int height, int width, uint16_t attr, uint8_t ch);
  void SaveRect(int row, int col, int rows, int cols, ScreenSave& buffer) const;
  void RestoreRect(int row, int col, int rows, int cols, const ScreenSave& buffer);
  uint8_t ReadCharAt(int row, int col) const;
  void SetWritePos(int row, int col);
  uint16_t WritePos() const { return state_.writePos; }

  void MoveCursor(int row, int col);
  void SetCursorShape(uint16_t shape);
  void SetCursorVisibility(uint16_t flags);

  // The console's text attribute: what a clear screen uses.
  uint8_t TextAttribute() const { return textAttribute_; }
  void SetTextAttribute(uint8_t attr) { textAttribute_ = attr; }
  void ClearScreen();

  // Read access for tests and presentation.
  const TextCell& Cell(int row, int col) const;
  // One row as UTF-8 text (columns 1 to 80).
  std::string RowText(int row) const;

 private:
  static int Index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
  void Put(int index, uint8_t ch, uint16_t attr);
  void WriteFrom(int index, uint16_t attr, std::string_view text);
  void FillFrom(int index, int height, int width, uint16_t attr, uint8_t ch);

  Platform& platform_;
  VideoMemory& video_;
  ScreenState state_;
  uint8_t textAttribute_ = 0x07;
};

}  // namespace tagmora
