/*
 * Rebuilds a long name from its pieces, which arrive last part first. Piece counts `next_` down to
 * 0 and NameFor accepts only that state, then resets it. NameFor therefore has to be called for
 * every short entry, or pieces left from one could be tried on the next.
 */
#include "platform/fat/fat_long_name.h"

#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

constexpr uint8_t kLastPiece = 0x40;
constexpr int kMostPieces = 20;  // 260 characters
constexpr int kUnitsAPiece = 13;
// Where a piece keeps its 13 characters.
constexpr size_t kUnitOffsets[kUnitsAPiece] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

uint8_t ShortNameChecksum(const DirEntry& entry) {
  uint8_t sum = 0;
  // Rotates the sum right by one bit before adding: 01h becomes 80h.
  for (size_t i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + entry[i]);
  return sum;
}

}  // namespace

void LongNameGatherer::Piece(const DirEntry& entry) {
  const int number = entry[0] & 0x1F;
  if ((entry[0] & kLastPiece) != 0) {
    if (number == 0 || number > kMostPieces) {
      next_ = -1;
      return;
    }
    units_.assign(static_cast<size_t>(number) * kUnitsAPiece, 0);
    checksum_ = entry[13];
    next_ = number;
  }
  // Once broken, a run stays broken until a piece with the kLastPiece flag starts another.
  if (next_ <= 0 || number != next_ || entry[13] != checksum_) {
    next_ = -1;
    return;
  }
  // Piece 2 fills units 13 to 25.
  const size_t base = static_cast<size_t>(number - 1) * kUnitsAPiece;
  for (size_t i = 0; i < kUnitsAPiece; ++i) {
    const size_t at = kUnitOffsets[i];
    units_[base + i] = static_cast<char16_t>(entry[at] | entry[at + 1] << 8);
  }
  --next_;
}

std::string LongNameGatherer::NameFor(const DirEntry& shortEntry) {
  const bool whole = next_ == 0 && ShortNameChecksum(shortEntry) == checksum_;
  next_ = -1;
  std::string name;
  if (!whole) return name;
  // A name that fills its pieces exactly has no terminating 0, so the size ends it.
  for (size_t i = 0; i < units_.size() && units_[i] != 0; ++i) {
    char32_t ch = units_[i];
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 &&
        units_[i + 1] <= 0xDFFF) {
      // D83Dh with DE00h gives 10000h + F400h + 200h = 1F600h.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (units_[++i] - 0xDC00);
    } else if (ch >= 0xD800 && ch <= 0xDFFF) {
      ch = 0xFFFD;
    }
    AppendUtf8(name, ch);
  }
  return name;
}

}  // namespace tagmora
