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

}  // namespace tagmora
