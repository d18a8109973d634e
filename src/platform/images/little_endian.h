#pragma once
// The little-endian 16- and 32-bit fields of disks and image files.
#include <cstdint>

namespace tagmora {

inline uint32_t Word(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8;
}
inline uint32_t Long(const uint8_t* at) {
  return Word(at) | Word(at + 2) << 16;
}

}  // namespace tagmora
