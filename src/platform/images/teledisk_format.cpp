#include "platform/images/teledisk_format.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/images/byte_cursor.h"
#include "platform/images/little_endian.h"
#include "platform/images/lzhuf.h"

namespace tagmora {
namespace {

constexpr size_t kHeaderBytes = 12;
constexpr uint8_t kFirstAdvancedVersion = 20;  // 2.0; earlier versions packed with LZW
constexpr uint8_t kCommentFollows = 0x80;
constexpr size_t kCommentHeaderBytes = 10;
constexpr uint8_t kEndOfImage = 0xFF;
constexpr uint8_t kLargestSizeCode = 6;

// Sector flags.
constexpr uint8_t kCrcError = 0x02;  // read with a data error
constexpr uint8_t kNoData = 0x30;    // not allocated by DOS, or an ID without data

// The data block encodings.
constexpr uint8_t kAsIs = 0;
constexpr uint8_t kPattern = 1;
constexpr uint8_t kRuns = 2;

// Teledisk's CRC-16: polynomial A097h, from 0, most significant bit first.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t n = 0; n < table.size(); ++n) {
    uint32_t crc = n << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0xA097 : crc << 1;
    table[n] = static_cast<uint16_t>(crc);
  }
  return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

uint16_t Crc(std::span<const uint8_t> bytes, uint16_t crc = 0) {
  for (const uint8_t byte : bytes)
    crc = static_cast<uint16_t>(crc << 8 ^ kCrcTable[(crc >> 8 ^ byte) & 0xFF]);
  return crc;
}

// A sector's data against the low byte of its CRC, which the file stores with it.
bool MatchesCrc(std::span<const uint8_t> data, uint8_t stored) {
  return (Crc(data) & 0xFF) == stored;
}

// Appends `count` copies of `pattern`; false when they would not fit in `size` bytes.
bool Repeat(std::vector<uint8_t>& out, std::span<const uint8_t> pattern, size_t count, size_t size) {
  if (pattern.empty() || count > (size - out.size()) / pattern.size()) return false;
  const size_t at = out.size();
  out.resize(at + count * pattern.size(), pattern[0]);
  if (std::all_of(pattern.begin(), pattern.end(), [&pattern](uint8_t byte) { return byte == pattern[0]; })) {
    return true;  // one byte over and over, as resize wrote it
  }
  for (size_t i = 0; i < count * pattern.size(); ++i) out[at + i] = pattern[i % pattern.size()];
  return true;
}

// Decodes a data block into exactly `size` bytes; false when it does not.
bool DecodeBlock(uint8_t encoding, std::span<const uint8_t> block, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  ByteCursor in(block);
  if (encoding == kAsIs) {
    out.assign(block.begin(), block.end());
    return out.size() == size;
  }
  if (encoding != kPattern && encoding != kRuns) return false;
  while (!in.AtEnd()) {
    std::span<const uint8_t> pattern;
    if (encoding == kPattern) {
      uint16_t count = 0;
      if (!in.Word(count) || !in.Take(2, pattern) || !Repeat(out, pattern, count, size)) return false;
      continue;
    }
    uint8_t kind = 0, length = 0;
    if (!in.Byte(kind) || !in.Byte(length)) return false;
    if (kind == 0) {  // `length` bytes as they are
      if (!in.Take(length, pattern) || !Repeat(out, pattern, 1, size)) return false;
    } else if (!in.Take(size_t{kind} * 2, pattern) || !Repeat(out, pattern, length, size)) {
      return false;  // a pattern of 2 * kind bytes, `length` times
    }
  }
  return out.size() == size;
}

int ReadSector(ByteCursor& in, uint32_t cylinder, uint32_t side, TrackLayout& layout,
               std::vector<uint8_t>& data) {
  std::span<const uint8_t> id;
  if (!in.Take(6, id)) return kGeneralFailure;
  const uint8_t number = id[2], sizeCode = id[3], flags = id[4], crc = id[5];
  if (sizeCode > kLargestSizeCode) return kGeneralFailure;
  const uint32_t size = 128u << sizeCode;
  if ((flags & kNoData) != 0) return layout.Unreadable(cylinder, side, number, size);
  uint16_t blockBytes = 0;
  uint8_t encoding = 0;
  std::span<const uint8_t> block;
  // The block's length counts its encoding byte.
  if (!in.Word(blockBytes) || blockBytes == 0 || !in.Byte(encoding) || !in.Take(blockBytes - 1u, block) ||
      !DecodeBlock(encoding, block, size, data)) {
    return kGeneralFailure;
  }
  if ((flags & kCrcError) != 0) return layout.DataError(cylinder, side, number, size);
  return layout.Decoded(cylinder, side, number, data, MatchesCrc, crc);
}

int ReadTracks(ByteCursor& in, TrackLayout& layout) {
  std::vector<uint8_t> data;
  while (!in.AtEnd()) {
    std::span<const uint8_t> track;
    if (!in.Take(1, track) || track[0] == kEndOfImage) return 0;
    const uint8_t count = track[0];
    uint8_t cylinder = 0, head = 0, crc = 0;
    if (!in.Byte(cylinder) || !in.Byte(head) || !in.Byte(crc) || (head & 0x7F) > 1) return kGeneralFailure;
    for (int i = 0; i < count; ++i) {
      if (const int code = ReadSector(in, cylinder, head & 1u, layout, data); code != 0) return code;
    }
  }
  return 0;  // the file ends at a track's end, before the end mark: the tracks after it are missing
}

}  // namespace

bool IsTelediskFile(std::span<const uint8_t> start) {
  if (start.size() < kHeaderBytes) return false;
  const bool normal = start[0] == 'T' && start[1] == 'D';
  const bool advanced = start[0] == 't' && start[1] == 'd';
  return (normal || advanced) && Crc(start.first(10)) == Word(&start[10]);
}

int ReadTelediskTracks(std::span<const uint8_t> file, TrackLayout& layout) {
  if (!IsTelediskFile(file)) return kGeneralFailure;
  std::vector<uint8_t> expanded;
  std::span<const uint8_t> body = file.subspan(kHeaderBytes);
  if (file[0] == 't') {
    if (file[4] < kFirstAdvancedVersion) return kUnknownMedia;
    // However hostile, the packed tracks expand to no more than the largest image and its headers.
    if (!ExpandLzhuf(body, kLargestImageBytes + kLargestImageBytes / 8, expanded)) return kGeneralFailure;
    body = expanded;
  }
  ByteCursor in(body);
  if ((file[7] & kCommentFollows) != 0) {
    std::span<const uint8_t> header, comment;
    if (!in.Take(kCommentHeaderBytes, header) || !in.Take(Word(&header[2]), comment) ||
        Crc(comment, Crc(header.subspan(2))) != Word(header.data())) {
      return kGeneralFailure;
    }
  }
  return ReadTracks(in, layout);
}

}  // namespace tagmora
