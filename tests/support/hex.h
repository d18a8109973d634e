#pragma once
// Bytes in the lower-case hexadecimal that sha256sum and sha1sum print.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace tagmora::testing {

inline std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  for (const uint8_t byte : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    out += two;
  }
  return out;
}

}  // namespace tagmora::testing
