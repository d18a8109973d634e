#include "proof/print_file_check.h"

#include <cstddef>
#include <cstdint>

namespace tagmora {
namespace {

constexpr uint8_t kEsc = 0x1B;

bool IsText(uint8_t b) {
  switch (b) {
    case '\b':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x0E:  // SO: the secondary font
    case 0x0F:  // SI: the primary font
      return true;
    default: return b >= 0x20 && b != 0x7F;
  }
}

bool In(uint8_t b, uint8_t first, uint8_t last) {
  return b >= first && b <= last;
}

// The bytes from `at` (just past an escape) complete a PCL command: a two-character one, or a
// parameterized character, an optional group character, a value and a parameter character.
bool EscapeSequenceAt(std::string_view bytes, size_t at) {
  const auto byte = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (at >= bytes.size()) return false;
  if (In(byte(at), 0x30, 0x7E)) return true;
  if (!In(byte(at), 0x21, 0x2F)) return false;
  ++at;
  if (at < bytes.size() && In(byte(at), 0x60, 0x7E)) ++at;
  while (at < bytes.size() &&
         (In(byte(at), '0', '9') || byte(at) == '+' || byte(at) == '-' || byte(at) == '.'))
    ++at;
  return at < bytes.size() && In(byte(at), 0x40, 0x7E);
}

}  // namespace

bool HoldsPrint(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (IsText(b)) continue;
    return b == kEsc && EscapeSequenceAt(bytes, i + 1);
  }
  return true;
}

}  // namespace tagmora
