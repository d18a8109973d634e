#pragma once
// The CRC-16 of the IBM diskette formats (CCITT: polynomial 1021h, most significant bit first,
// from FFFFh), which the controller writes after each sector's ID and data, marks included.
#include <array>
#include <cstdint>
#include <span>

namespace tagmora {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (uint32_t n = 0; n < table.size(); ++n) {
    uint32_t value = n << 8;
    for (int bit = 0; bit < 8; ++bit) value = (value & 0x8000) != 0 ? (value << 1) ^ 0x1021 : value << 1;
    table[n] = static_cast<uint16_t>(value);
  }
  return table;
}
inline constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table();

inline uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc = 0xFFFF) {
  for (const uint8_t byte : bytes)
    crc = static_cast<uint16_t>(crc << 8 ^ kCrc16Table[(crc >> 8 ^ byte) & 0xFF]);
  return crc;
}

}  // namespace tagmora
