/*
 * Encodes sectors as the bitcells of a track and turns cells into the intervals between flux
 * transitions. MfmTrackCells and AmigaTrackCells write through an MfmWriter, while FmTrackCells
 * pushes its clock and data cells itself; each byte takes 16 cells either way. CellsAsFlux accepts
 * the cells of any of them.
 */
#include "support/mfm_track.h"

#include <cmath>

#include "platform/images/flux/crc16.h"

namespace tagmora::testing {
namespace {

// Bytes must be written in track order, because a byte's first clock cell depends on the data bit
// before it, kept in `last_`.
class MfmWriter {
 public:
  void Bytes(uint8_t byte, int count) {
    for (int n = 0; n < count; ++n) Byte(byte);
  }
  void Byte(uint8_t byte) {
    uint32_t pair = 0;
    // A clock cell is set only between two 0 bits: 4Eh after a 0 bit becomes 9254h.
    for (int bit = 7; bit >= 0; --bit) {
      const bool data = ((byte >> bit) & 1) != 0;
      pair = pair << 2 | (!last_ && !data ? 2u : 0u) | (data ? 1u : 0u);
      last_ = data;
    }
    cells.PushBits(pair, 16);
  }
  // A1h with its clock bit missing: 4489h.
  void Sync() {
    cells.PushBits(0x4489, 16);
    // A1h ends in a 1 bit, so a 0 bit that follows gets no clock.
    last_ = true;
  }
  CellStream cells;

 private:
  bool last_ = false;
};

void Field(MfmWriter& out, uint8_t mark, const std::vector<uint8_t>& bytes, bool badCrc) {
  out.Bytes(0x00, 12);
  for (int n = 0; n < 3; ++n) out.Sync();
  // The CRC also covers the three sync bytes and the mark, though Sync writes the former.
  std::vector<uint8_t> checked = {0xA1, 0xA1, 0xA1, mark};
  checked.insert(checked.end(), bytes.begin(), bytes.end());
  uint16_t crc = Crc16(checked);
  // Flips a bit in both CRC bytes, so the check fails while the data stays intact.
  if (badCrc) crc ^= 0x0101;
  out.Byte(mark);
  for (const uint8_t byte : bytes) out.Byte(byte);
  out.Byte(static_cast<uint8_t>(crc >> 8));
  out.Byte(static_cast<uint8_t>(crc));
}

}  // namespace

CellStream MfmTrackCells(const std::vector<WrittenSector>& sectors) {
  MfmWriter out;
  out.Bytes(0x4E, 80);
  for (const WrittenSector& sector : sectors) {
    Field(out, 0xFE, {sector.cylinder, sector.head, sector.number, sector.sizeCode}, false);
    out.Bytes(0x4E, 22);
    if (!sector.noData) Field(out, 0xFB, sector.data, sector.badData);
    out.Bytes(0x4E, 54);
  }
  out.Bytes(0x4E, 200);
  return out.cells;
}

CellStream FmTrackCells(const std::vector<WrittenSector>& sectors) {
  CellStream cells;
  // The clock is FFh except in the marks, where C7h drops three clock cells: FEh becomes F57Eh, a
  // pattern ordinary bytes can't form.
  const auto byte = [&](uint8_t data, uint8_t clock) {
    for (int bit = 7; bit >= 0; --bit) {
      cells.Push(((clock >> bit) & 1) != 0);
      cells.Push(((data >> bit) & 1) != 0);
    }
  };
  for (int n = 0; n < 40; ++n) byte(0xFF, 0xFF);
  for (const WrittenSector& sector : sectors) {
    for (int n = 0; n < 6; ++n) byte(0x00, 0xFF);
    byte(0xFE, 0xC7);
    for (const uint8_t b :
         {sector.cylinder, sector.head, sector.number, sector.sizeCode, uint8_t{0}, uint8_t{0}})
      byte(b, 0xFF);
    for (int n = 0; n < 17; ++n) byte(0xFF, 0xFF);
    for (int n = 0; n < 6; ++n) byte(0x00, 0xFF);
    byte(0xFB, 0xC7);
    for (const uint8_t b : sector.data) byte(b, 0xFF);
    for (int n = 0; n < 30; ++n) byte(0xFF, 0xFF);
  }
  return cells;
}

CellStream AmigaTrackCells(int sectors) {
  MfmWriter out;
  for (int s = 0; s < sectors; ++s) {
    out.Bytes(0x00, 2);
    out.Sync();
    out.Sync();
    // The format byte FFh, track, sector, sectors to the gap: odd bits, then even bits.
    const uint32_t info = 0xFF000000u | static_cast<uint32_t>(s) << 8 | static_cast<uint32_t>(11 - s);
    for (const uint32_t half : {(info >> 1) & 0x55555555u, info & 0x55555555u}) {
      for (int shift = 24; shift >= 0; shift -= 8) out.Byte(static_cast<uint8_t>(half >> shift));
    }
    out.Bytes(0x55, 16 + 8 + 512);
  }
  return out.cells;
}

std::vector<uint32_t> CellsAsFlux(const CellStream& cells, double cellNs, double tickNs) {
  std::vector<uint32_t> flux;
  double since = 0, carried = 0;
  for (size_t n = 0; n < cells.count; ++n) {
    since += cellNs;
    const uint8_t byte = cells.bytes[n / 8];
    // Skips a whole byte of empty cells at once; the first of its eight is already counted.
    if (byte == 0 && n % 8 == 0 && n + 8 <= cells.count) {
      since += 7 * cellNs;
      n += 7;
      continue;
    }
    if (((byte >> (7 - n % 8)) & 1) == 0) continue;
    // The rounding error moves into the next interval, so it never adds up: intervals of 10.4
    // ticks come out as 10, 11, 10. Time after the last transition is not returned.
    const double ticks = since / tickNs + carried;
    const auto whole = static_cast<uint32_t>(std::lround(ticks));
    carried = ticks - whole;
    flux.push_back(whole);
    since = 0;
  }
  return flux;
}

}  // namespace tagmora::testing
