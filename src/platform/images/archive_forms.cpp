#include "platform/images/archive_forms.h"

#include <cstring>
#include <string_view>

namespace tagmora {
namespace {

using namespace std::string_view_literals;

bool StartsWith(std::span<const uint8_t> start, std::string_view magic) {
  return start.size() >= magic.size() && std::memcmp(start.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

bool IsZipFile(std::span<const uint8_t> start) {
  return StartsWith(start, "PK\x03\x04"sv) || StartsWith(start, "PK\x05\x06"sv);
}

bool Is7zFile(std::span<const uint8_t> start) {
  return StartsWith(start, "7z\xBC\xAF\x27\x1C"sv);
}

bool IsGzipFile(std::span<const uint8_t> start) {
  return StartsWith(start, "\x1F\x8B"sv);
}

bool IsXzFile(std::span<const uint8_t> start) {
  return StartsWith(start,
                    "\xFD"
                    "7zXZ\0"sv);
}

bool IsBzip2File(std::span<const uint8_t> start) {
  return StartsWith(start, "BZh") && start.size() > 3 && start[3] >= '1' && start[3] <= '9';
}

bool IsZstdFile(std::span<const uint8_t> start) {
  return StartsWith(start, "\x28\xB5\x2F\xFD"sv);
}

bool IsTarFile(std::span<const uint8_t> start) {
  constexpr size_t kHeader = 512;
  constexpr size_t kChecksum = 148;  // eight bytes, in octal
  if (start.size() < kHeader || start[0] == 0) return false;
  if (std::memcmp(&start[257], "ustar", 5) == 0) return true;
  // An old header, without the magic: its checksum is the sum of its bytes with the checksum's
  // own field as blanks.
  unsigned sum = 0;
  for (size_t i = 0; i < kHeader; ++i) sum += i >= kChecksum && i < kChecksum + 8 ? ' ' : start[i];
  size_t at = kChecksum;
  while (at < kChecksum + 8 && start[at] == ' ') ++at;
  const size_t digits = at;
  unsigned stored = 0;
  while (at < kChecksum + 8 && start[at] >= '0' && start[at] <= '7')
    stored = stored * 8 + (start[at++] - '0');
  const bool ended = at == kChecksum + 8 || start[at] == 0 || start[at] == ' ';
  return at > digits && ended && stored == sum;
}

}  // namespace tagmora
