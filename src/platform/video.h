#pragma once
// The PC's text video memory and the BIOS cursor, as the platform keeps them. The screen layer
// writes the cells; the platform presents them.
#include <array>
#include <cstdint>

namespace tagmora {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenCells = kScreenRows * kScreenCols;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const TextCell&) const = default;
};

// Cursor shape bits as the BIOS takes them: high byte start scan line (bits 0-4) and
// visibility (bits 5-6: 00 shown, 01 hidden), low byte end scan line.
constexpr uint16_t kCursorVisibilityMask = 0x6000;

struct VideoMemory {
  std::array<TextCell, kScreenCells> cells{};
  // The BIOS cursor: 1-based position and the shape word of the BIOS data area.
  int cursorRow = 1;
  int cursorCol = 1;
  uint16_t cursorShape = 0x0607;

  bool CursorVisible() const { return (cursorShape & kCursorVisibilityMask) == 0; }
};

}  // namespace tagmora
