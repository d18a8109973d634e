#pragma once
// The CRC-32 of zip, gzip and Ethernet (polynomial EDB88320h, least significant bit first), and
// its table, whose first 64 entries CopyQM's own check uses.
#include <array>
#include <cstdint>
#include <span>

namespace tagmora {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < table.size(); ++n) {
    uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[n] = value;
  }
  return table;
}
inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The CRC-32 of the bytes before `bytes`, `crc` (0 for none), carried on over them (as zlib's
// crc32 does).
inline uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
  crc = ~crc;
  for (const uint8_t byte : bytes) crc = kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline uint32_t Crc32(std::span<const uint8_t> bytes) {
  return Crc32Update(0, bytes);
}

}  // namespace tagmora
