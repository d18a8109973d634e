/*
 * Judges by size first, and reads the first bytes as text only when the file is long enough for a
 * boot sector.
 */
#include "platform/images/no_disk.h"

namespace tagmora {
namespace {

bool IsTextByte(uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// How many continuation bytes a UTF-8 lead byte takes; -1 for a byte no sequence begins with.
int ContinuationBytes(uint8_t lead) {
  // C0 and C1 could only begin overlong forms of ASCII, and F5 and above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

bool IsText(std::span<const uint8_t> bytes) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    if (byte < 0x80) {
      if (!IsTextByte(byte)) return false;
      continue;
    }
    const int more = ContinuationBytes(byte);
    if (more < 0) return false;
    // Stops early at the end of the bytes, so E2 82 alone passes.
    for (int n = 0; n < more && at + 1 < bytes.size(); ++n) {
      if ((bytes[++at] & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

}  // namespace

bool HoldsNoDisk(std::span<const uint8_t> start, uint64_t size) {
  return size < kSmallestDiskBytes || IsText(start);
}

}  // namespace tagmora
