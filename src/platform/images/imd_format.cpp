#include "platform/images/imd_format.h"

#include <algorithm>

#include "platform/images/byte_cursor.h"

namespace tagmora {
namespace {

constexpr uint8_t kCommentEnd = 0x1A;
constexpr uint8_t kHighestMode = 5;
constexpr uint8_t kLargestSizeCode = 6;  // 128 << 6: 8 KB
constexpr uint8_t kCylinderMap = 0x80;
constexpr uint8_t kHeadMap = 0x40;

// The sector record types: 0 no data; then normal, filled, deleted, deleted filled, and the same
// four read with a data error.
constexpr uint8_t kUnavailable = 0;
constexpr uint8_t kHighestRecord = 8;

bool IsFilled(uint8_t record) {
  return record % 2 == 0;
}
bool HasDataError(uint8_t record) {
  return record >= 5;
}

int ReadTrack(ByteCursor& in, TrackLayout& layout) {
  uint8_t mode = 0, cylinder = 0, head = 0, count = 0, sizeCode = 0;
  if (!in.Byte(mode) || !in.Byte(cylinder) || !in.Byte(head) || !in.Byte(count) || !in.Byte(sizeCode)) {
    return kGeneralFailure;
  }
  const uint8_t side = head & ~(kCylinderMap | kHeadMap);
  if (mode > kHighestMode || side > 1 || sizeCode > kLargestSizeCode) return kGeneralFailure;
  const uint32_t size = 128u << sizeCode;
  std::span<const uint8_t> numbers, maps;
  if (!in.Take(count, numbers)) return kGeneralFailure;
  // The maps give the cylinder and head a sector's ID names; where it lies is the track's own.
  const size_t mapBytes = ((head & kCylinderMap) != 0 ? count : 0) + ((head & kHeadMap) != 0 ? count : 0);
  if (!in.Take(mapBytes, maps)) return kGeneralFailure;
  for (const uint8_t number : numbers) {
    uint8_t record = 0;
    if (!in.Byte(record) || record > kHighestRecord) return kGeneralFailure;
    std::span<const uint8_t> data;
    if (record != kUnavailable && !in.Take(IsFilled(record) ? 1 : size, data)) return kGeneralFailure;
    int code = 0;
    if (record == kUnavailable) {
      code = layout.Unreadable(cylinder, side, number, size);
    } else if (HasDataError(record)) {
      code = layout.DataError(cylinder, side, number, size);
    } else if (IsFilled(record)) {
      code = layout.Filled(cylinder, side, number, size, data[0]);
    } else {
      code = layout.Data(cylinder, side, number, data);
    }
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace

bool IsImdFile(std::span<const uint8_t> start) {
  return start.size() >= 4 && std::equal(start.begin(), start.begin() + 4, "IMD ");
}

int ReadImdTracks(std::span<const uint8_t> file, TrackLayout& layout) {
  const auto end = std::find(file.begin(), file.end(), kCommentEnd);
  if (!IsImdFile(file) || end == file.end()) return kGeneralFailure;
  ByteCursor in(file);
  in.SkipTo(static_cast<size_t>(end - file.begin()) + 1);
  while (!in.AtEnd()) {
    if (const int code = ReadTrack(in, layout); code != 0) return code;
  }
  return 0;
}

}  // namespace tagmora
