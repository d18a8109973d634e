#include "screen/screen.h"

#include "platform/dos/cp437.h"

namespace tagmora {

Screen::Screen(Platform& platform) : platform_(platform), video_(platform.Video()) {
  textAttribute_ = platform_.Display().textAttribute;
  DetectVideo();
}

void Screen::DetectVideo() {
  const DisplayInfo display = platform_.Display();
  state_.videoMode = display.videoMode & 0x7F;
  const bool mono = display.kind == DisplayKind::Monochrome;
  state_.displayType = mono ? 1 : 8;
  state_.writePos = 0;
  state_.startCursorShape = display.cursorShape;
  if (state_.displayType == 1 && (display.cursorShape & 0xFF) < 12) state_.startCursorShape = 0x0B0C;
  state_.normalCursorShape = state_.videoMode == 7 ? 0x0B0C : 0x0607;
}

void Screen::Put(int index, uint8_t ch, uint16_t attr) {
  if (index < 0 || index >= kScreenCells) return;
  TextCell& cell = video_.cells[static_cast<size_t>(index)];
  cell.ch = ch;
  if ((attr & kCharsOnly) == 0) cell.attr = static_cast<uint8_t>(attr & 0xFF);
}

void Screen::WriteFrom(int index, uint16_t attr, std::string_view text) {
  for (char c : text) Put(index++, static_cast<uint8_t>(c), attr);
  state_.writePos = static_cast<uint16_t>(index);
}

void Screen::WriteAt(int row, int col, uint16_t attr, std::string_view text) {
  WriteFrom(Index(row, col), attr, text);
}

void Screen::WriteCentered(int row, int left, int right, uint16_t attr, std::string_view text) {
  const int span = left + right - 1 - static_cast<int>(text.size());
  // Floor division: a text wider than the span starts further left.
  const int first = (span >= 0 ? span / 2 : -((-span + 1) / 2)) + 1;
  WriteFrom(Index(row, first), attr, text);
}

void Screen::WriteNext(uint16_t attr, std::string_view text) {
  WriteFrom(state_.writePos, attr, text);
}

void Screen::FillFrom(int index, int height, int width, uint16_t attr, uint8_t ch) {
  if (height <= 0 || width <= 0) {
    state_.writePos = static_cast<uint16_t>(index);
    return;
  }
  for (int r = 0; r < height; ++r) {
    const int rowStart = index + r * kScreenCols;
    for (int c = 0; c < width; ++c) Put(rowStart + c, ch, attr);
  }
  state_.writePos = static_cast<uint16_t>(index + (height - 1) * kScreenCols + width);
}

void Screen::FillRect(int row, int col, int height, int width, uint16_t attr, uint8_t ch) {
  FillFrom(Index(row, col), height, width, attr, ch);
}

void Screen::FillNext(int height, int width, uint16_t attr, uint8_t ch) {
  FillFrom(state_.writePos, height, width, attr, ch);
}

void Screen::SaveRect(int row, int col, int rows, int cols, ScreenSave& buffer) const {
  if (rows <= 0 || cols <= 0) return;
  buffer.resize(static_cast<size_t>(rows * cols * 2));
  size_t out = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int index = Index(row + r, col + c);
      const TextCell cell =
          index >= 0 && index < kScreenCells ? video_.cells[static_cast<size_t>(index)] : TextCell{};
      buffer[out++] = cell.ch;
      buffer[out++] = cell.attr;
    }
  }
}

void Screen::RestoreRect(int row, int col, int rows, int cols, const ScreenSave& buffer) {
  if (rows <= 0 || cols <= 0) return;
  if (buffer.size() < static_cast<size_t>(rows * cols * 2)) return;
  size_t in = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint8_t ch = buffer[in++];
      const uint8_t attr = buffer[in++];
      Put(Index(row + r, col + c), ch, attr);
    }
  }
}

uint8_t Screen::ReadCharAt(int row, int col) const {
  const int index = Index(row, col);
  if (index < 0 || index >= kScreenCells) return ' ';
  return video_.cells[static_cast<size_t>(index)].ch;
}

void Screen::SetWritePos(int row, int col) {
  state_.writePos = static_cast<uint16_t>(Index(row, col));
}

void Screen::MoveCursor(int row, int col) {
  video_.cursorRow = row;
  video_.cursorCol = col;
}

void Screen::SetCursorShape(uint16_t shape) {
  video_.cursorShape = shape;
}

void Screen::SetCursorVisibility(uint16_t flags) {
  video_.cursorShape =
      static_cast<uint16_t>((video_.cursorShape & ~kCursorVisibilityMask) | (flags & kCursorVisibilityMask));
}

void Screen::ClearScreen() {
  for (TextCell& cell : video_.cells) cell = TextCell{' ', textAttribute_};
}

const TextCell& Screen::Cell(int row, int col) const {
  return video_.cells[static_cast<size_t>(Index(row, col))];
}

std::string Screen::RowText(int row) const {
  std::string bytes;
  for (int col = 1; col <= kScreenCols; ++col) bytes += static_cast<char>(Cell(row, col).ch);
  return Utf8FromCp437(bytes);
}

}  // namespace tagmora
