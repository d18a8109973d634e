#include "platform/images/flux/mfm_sectors.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/images/flux/crc16.h"

namespace tagmora {
namespace {

// Three A1h bytes written with a clock bit missing (4489h in cells): no data encodes so.
constexpr uint64_t kSync = 0x448944894489ull;
constexpr uint64_t kSyncMask = 0xFFFFFFFFFFFFull;
constexpr uint8_t kSyncByte = 0xA1;
constexpr uint8_t kIdMark = 0xFE;
constexpr uint8_t kDataMark = 0xFB;
constexpr uint8_t kDeletedDataMark = 0xF8;
constexpr size_t kCellsPerByte = 16;
constexpr size_t kIdBytes = 6;  // cylinder, head, number, size code, CRC
constexpr size_t kFarthestData = 64 * kCellsPerByte;
constexpr size_t kSyncCells = 3 * kCellsPerByte;
// A pass that goes on from where another ended starts this far before the sync marks it reads
// again: the gap's zeros before them, for the data separator to lock on to.
constexpr size_t kLeadIn = 16 * kCellsPerByte;

// The data bits of 16 MFM cells: every second cell, the clock bits between them dropped.
uint8_t DataBits(uint16_t cells) {
  uint32_t bits = cells & 0x5555u;
  bits = (bits | bits >> 1) & 0x3333u;
  bits = (bits | bits >> 2) & 0x0F0Fu;
  bits = (bits | bits >> 4) & 0x00FFu;
  return static_cast<uint8_t>(bits);
}

// Reads `count` bytes from the cells at `at` into `into`; false when the cells end first.
bool ReadBytes(const CellStream& cells, size_t at, size_t count, uint8_t* into) {
  if (at > cells.count || count * kCellsPerByte > cells.count - at) return false;
  for (size_t n = 0; n < count; ++n) into[n] = DataBits(cells.Sixteen(at + n * kCellsPerByte));
  return true;
}

// Whether the cells of the `count` bytes at `at` hold MFM's clock bits (but those `clocks` leaves
// unchecked), the data bit before them a 1 (the last of an A1h sync mark).
bool ClocksKept(const CellStream& cells, size_t at, size_t count, ClockCheck clocks) {
  if (!clocks.held) return false;
  uint32_t before = 1;
  for (size_t n = 0; n < count; ++n) {
    const size_t first = at + n * kCellsPerByte;
    const uint32_t word = cells.Sixteen(first);
    const uint32_t data = word & 0x5555u;
    // A clock cell lies between the data cells above and below it.
    const uint32_t written = ~(data >> 1 | before << 15 | data << 1) & 0xAAAAu;
    uint32_t wrong = (word & 0xAAAAu) ^ written;
    for (size_t cell = std::max(first, clocks.from); cell < std::min(first + kCellsPerByte, clocks.to);
         ++cell)
      wrong &= ~(0x8000u >> (cell - first));
    if (wrong != 0) return false;
    before = word & 1u;
  }
  return true;
}

uint16_t MarkCrc(uint8_t mark) {
  const std::array<uint8_t, 4> start{kSyncByte, kSyncByte, kSyncByte, mark};
  return Crc16(start);
}

struct PendingId {
  SectorRead sector;
  size_t sync;  // the cell its sync marks begin at
  size_t end;   // the cell after its CRC
};

}  // namespace

MfmPass ReadMfmPass(const CellStream& cells, ClockCheck clocks) {
  MfmPass pass;
  std::optional<PendingId> id;
  const auto flush = [&] {
    if (id) pass.sectors.push_back(std::move(id->sector));
    id.reset();
  };
  uint64_t shift = 0;
  size_t at = 0;
  // The sync marks of what the end cuts short, when it cuts anything.
  size_t cut = SIZE_MAX;
  while (at < cells.count && pass.sectors.size() < kMostTrackSectors) {
    shift = shift << 1 | cells.Cell(at);
    ++at;
    if ((shift & kSyncMask) != kSync) continue;
    ++pass.syncs;
    shift = 0;
    const size_t sync = at - kSyncCells;
    uint8_t mark = 0;
    if (!ReadBytes(cells, at, 1, &mark)) {
      cut = id ? id->sync : sync;
      break;
    }
    at += kCellsPerByte;
    if (mark == kIdMark) {
      flush();
      std::array<uint8_t, kIdBytes> bytes{};
      if (!ReadBytes(cells, at, bytes.size(), bytes.data())) {
        cut = sync;
        break;
      }
      if (Crc16(bytes, MarkCrc(mark)) != 0 || bytes[3] > kLargestMfmSizeCode) continue;
      at += bytes.size() * kCellsPerByte;
      id = PendingId{{bytes[0], bytes[1], bytes[2], bytes[3], false, false, false, {}}, sync, at};
      id->sector.idClocksKept = ClocksKept(cells, sync + kSyncCells, 1 + bytes.size(), clocks);
    } else if ((mark == kDataMark || mark == kDeletedDataMark) && id && at - id->end <= kFarthestData) {
      SectorRead& sector = id->sector;
      sector.dataFound = true;
      sector.deleted = mark == kDeletedDataMark;
      const size_t size = size_t{128} << sector.sizeCode;
      std::vector<uint8_t> data(size + 2);
      if (!ReadBytes(cells, at, data.size(), data.data())) {
        cut = id->sync;
        break;
      }
      sector.dataGood = Crc16(data, MarkCrc(mark)) == 0;
      // Bad data is searched on for marks: what went wrong may have moved the next ones.
      if (sector.dataGood) {
        sector.dataClocksKept = ClocksKept(cells, at - kCellsPerByte, 1 + data.size(), clocks);
        at += data.size() * kCellsPerByte;
        data.resize(size);
        sector.data = std::move(data);
      }
      flush();
    }
  }
  // An ID whose data mark may lie past the end.
  if (cut == SIZE_MAX && id && cells.count - id->end <= kFarthestData + kSyncCells + kCellsPerByte)
    cut = id->sync;
  flush();
  const size_t last = cells.count > kSyncCells + kCellsPerByte ? cells.count - kSyncCells - kCellsPerByte : 0;
  pass.cut = cut != SIZE_MAX;
  pass.resumeAt = !pass.cut ? last : (cut > kLeadIn ? cut - kLeadIn : 0);
  return pass;
}

}  // namespace tagmora
