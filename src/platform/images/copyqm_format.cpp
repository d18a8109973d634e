#include "platform/images/copyqm_format.h"

#include <numeric>
#include <vector>

#include "platform/images/byte_cursor.h"
#include "platform/images/crc32.h"
#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

constexpr size_t kHeaderBytes = 133;

// CopyQM's CRC of the disk's bytes: CRC-32's table, of which its own program indexes only the
// first 64 entries (the index lost its top two bits in an 8-bit register), from 0 and not inverted.
constexpr SlicedCrc<0x3F> kCopyQmCrc;

uint32_t Crc(std::span<const uint8_t> bytes) {
  return kCopyQmCrc.Update(0, bytes);
}

// Expands the blocks into `disk` until the file ends or `size` bytes are there; false when a
// block is cut short or runs past `size`.
bool Expand(ByteCursor& in, size_t size, std::vector<uint8_t>& disk) {
  while (disk.size() < size && !in.AtEnd()) {
    uint16_t word = 0;
    if (!in.Word(word)) return false;
    const auto length = static_cast<int16_t>(word);
    const size_t count = length < 0 ? static_cast<size_t>(-length) : static_cast<size_t>(length);
    if (count > size - disk.size()) return false;
    std::span<const uint8_t> bytes;
    if (length < 0) {
      uint8_t byte = 0;
      if (!in.Byte(byte)) return false;
      disk.resize(disk.size() + count, byte);
    } else {
      if (!in.Take(count, bytes)) return false;
      disk.insert(disk.end(), bytes.begin(), bytes.end());
    }
  }
  return true;
}

}  // namespace

bool IsCopyQmFile(std::span<const uint8_t> start) {
  if (start.size() < 3 || start[0] != 'C' || start[1] != 'Q' || start[2] != 0x14) return false;
  if (start.size() < kHeaderBytes) return true;
  const auto header = start.first(kHeaderBytes);
  return std::accumulate(header.begin(), header.end(), 0u) % 256 == 0;
}

int ReadCopyQmTracks(std::span<const uint8_t> file, TrackLayout& layout) {
  if (file.size() < kHeaderBytes || !IsCopyQmFile(file)) return kGeneralFailure;
  const uint32_t sectorSize = Word(&file[3]), perTrack = Word(&file[0x10]), heads = Word(&file[0x12]);
  const uint32_t used = file[0x5A], total = file[0x5B] != 0 ? file[0x5B] : used;
  const uint32_t crc = Long(&file[0x5C]);
  const size_t commentBytes = Word(&file[0x6F]);
  const uint32_t first = static_cast<uint8_t>(file[0x71] + 1);
  if ((sectorSize & (sectorSize - 1)) != 0 || sectorSize < 128 || sectorSize > 8192 || perTrack == 0 ||
      perTrack > 255 || heads == 0 || heads > 2 || total == 0 || first + perTrack - 1 > 255) {
    return kGeneralFailure;
  }
  const size_t cylinderBytes = size_t{heads} * perTrack * sectorSize;
  const size_t size = total * cylinderBytes;
  if (size > kLargestImageBytes) return kUnknownMedia;
  ByteCursor in(file);
  in.SkipTo(kHeaderBytes);
  std::span<const uint8_t> comment;
  std::vector<uint8_t> disk;
  disk.reserve(size);
  if (!in.Take(commentBytes, comment) || !Expand(in, size, disk)) return kGeneralFailure;
  // The stream holds the whole disk, or the cylinders in use and no more. Old files carry no
  // CRC (0).
  if ((disk.size() != size && (used >= total || disk.size() != used * cylinderBytes)) ||
      (crc != 0 && Crc(disk) != crc)) {
    return kGeneralFailure;
  }
  const size_t whole = disk.size() / sectorSize;
  for (size_t n = 0; n < size / sectorSize; ++n) {
    const auto cylinder = static_cast<uint32_t>(n / perTrack / heads);
    const auto head = static_cast<uint32_t>(n / perTrack % heads);
    const auto number = static_cast<uint32_t>(first + n % perTrack);
    const int code = n < whole
                         ? layout.Decoded(cylinder, head, number,
                                          std::span<const uint8_t>(disk).subspan(n * sectorSize, sectorSize))
                         : layout.Unreadable(cylinder, head, number, sectorSize);
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace tagmora
