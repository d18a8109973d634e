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
uint32_t Crc(std::span<const uint8_t> bytes) {
  uint32_t crc = 0;
  for (const uint8_t byte : bytes) crc = kCrc32Table[(byte ^ crc) & 0x3F] ^ (crc >> 8);
  return crc;
}

// Expands the blocks into `disk`, which ends up at most `size` bytes long; false when a block is
// cut short.
bool Expand(ByteCursor& in, size_t size, std::vector<uint8_t>& disk) {
  while (disk.size() < size && !in.AtEnd()) {
    uint16_t word = 0;
    if (!in.Word(word)) return false;
    const auto length = static_cast<int16_t>(word);
    std::span<const uint8_t> bytes;
    if (length < 0) {
      uint8_t byte = 0;
      if (!in.Byte(byte)) return false;
      disk.resize(std::min(size, disk.size() + static_cast<size_t>(-length)), byte);
    } else {
      if (!in.Take(static_cast<size_t>(length), bytes)) return false;
      const std::span<const uint8_t> kept = bytes.first(std::min<size_t>(bytes.size(), size - disk.size()));
      disk.insert(disk.end(), kept.begin(), kept.end());
    }
  }
  return true;
}

}  // namespace

bool IsCopyQmFile(std::span<const uint8_t> start) {
  if (start.size() < kHeaderBytes || start[0] != 'C' || start[1] != 'Q' || start[2] != 0x14) return false;
  const auto header = start.first(kHeaderBytes);
  return std::accumulate(header.begin(), header.end(), 0u) % 256 == 0;
}

int ReadCopyQmTracks(std::span<const uint8_t> file, TrackLayout& layout) {
  if (!IsCopyQmFile(file)) return kGeneralFailure;
  const uint32_t sectorSize = Word(&file[3]), perTrack = Word(&file[0x10]), heads = Word(&file[0x12]);
  const uint32_t cylinders = file[0x5B] != 0 ? file[0x5B] : file[0x5A];
  const uint32_t crc = Long(&file[0x5C]);
  const size_t commentBytes = Word(&file[0x6F]);
  const uint32_t first = static_cast<uint8_t>(file[0x71] + 1);
  if ((sectorSize & (sectorSize - 1)) != 0 || sectorSize < 128 || sectorSize > 8192 || perTrack == 0 ||
      perTrack > 255 || heads == 0 || heads > 2 || cylinders == 0 || first + perTrack - 1 > 255) {
    return kGeneralFailure;
  }
  const size_t size = size_t{cylinders} * heads * perTrack * sectorSize;
  if (size > kLargestImageBytes) return kUnknownMedia;
  ByteCursor in(file);
  in.SkipTo(kHeaderBytes);
  std::span<const uint8_t> comment;
  std::vector<uint8_t> disk;
  disk.reserve(size);
  if (!in.Take(commentBytes, comment) || !Expand(in, size, disk)) return kGeneralFailure;
  // Old files carry no CRC (0).
  if (disk.size() == size && crc != 0 && Crc(disk) != crc) return kGeneralFailure;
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
