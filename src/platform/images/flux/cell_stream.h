#pragma once
// A track's bit cells as a drive's data separator finds them (or as a bitcell image holds them):
// a 1 where a flux transition fell in the cell, a 0 where none did; packed eight cells a byte,
// the first cell in the top bit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagmora {

struct CellStream {
  std::vector<uint8_t> bytes;
  size_t count = 0;  // cells; the bits of the last byte past it are 0

  void Push(bool one) {
    if (count % 8 == 0) bytes.push_back(0);
    if (one) bytes.back() |= static_cast<uint8_t>(0x80u >> (count % 8));
    ++count;
  }
  // The `count` (at most 24) low bits of `bits` as cells, the highest first.
  void PushBits(uint32_t bits, int count) {
    while (count > 0) {
      if (count % 8 == 0 && this->count % 8 == 0) {
        PushByte(static_cast<uint8_t>(bits >> (count - 8)));
        count -= 8;
        continue;
      }
      Push(((bits >> --count) & 1) != 0);
    }
  }
  // Eight cells, the first in the top bit of `byte`.
  void PushByte(uint8_t byte) {
    if (count % 8 == 0) {
      bytes.push_back(byte);
      count += 8;
      return;
    }
    for (int bit = 7; bit >= 0; --bit) Push(((byte >> bit) & 1) != 0);
  }
  // The cell at `at` (before `count`): 1 or 0.
  uint32_t Cell(size_t at) const { return (bytes[at / 8] >> (7 - at % 8)) & 1u; }
  // The 16 cells from `at` (the first in the top bit); cells past the end read as 0.
  uint16_t Sixteen(size_t at) const {
    uint32_t window = 0;
    const size_t first = at / 8;
    for (size_t n = 0; n < 3; ++n) window = window << 8 | (first + n < bytes.size() ? bytes[first + n] : 0u);
    return static_cast<uint16_t>(window >> (8 - at % 8));
  }
};

}  // namespace tagmora
