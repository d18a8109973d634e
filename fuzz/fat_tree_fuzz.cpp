// fuzz-seconds: 60
// The walk of a FAT volume's whole tree over any bytes, contents and digests included: every
// directory entered once, no path deeper than the walk allows, no raw control byte in a name,
// long names valid UTF-8, and the survey's counts what was handed on.
// Input: a 32-bit little-endian disk size (at most 4 MB), then the disk's first bytes; the rest
// reads as zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/cp437.h"
#include "platform/fat/fat_tree.h"
#include "zero_padded_source.h"

namespace {

using namespace tagmora;

constexpr uint64_t kLargestDisk = 4ull * 1024 * 1024;

bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (NextCodePoint(text, i) == 0xFFFD && text.compare(start, 3, "\xEF\xBF\xBD") != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t declared = 0;
  std::memcpy(&declared, data, 4);
  fuzzing::ZeroPaddedSource source(data + 4, size - 4, std::min<uint64_t>(declared, kLargestDisk));
  uint32_t files = 0, directories = 0;
  VolumeSurvey survey;
  const int code = WalkFatTree(
      source, TreeRequest{true, nullptr},
      [&](const TreeEntry& entry) {
        (entry.attribute & kAttrDirectory) != 0 ? ++directories : ++files;
        for (const char c : entry.path) {
          if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) __builtin_trap();
        }
        size_t depth = 0;
        for (const char c : entry.path) depth += c == '\\' ? 1 : 0;
        if (depth == 0 || depth > static_cast<size_t>(kDeepestDirectory) + 1) __builtin_trap();
        if (entry.name.size() > 12 || !ValidUtf8(entry.longName)) __builtin_trap();
        if ((entry.attribute & kAttrDirectory) != 0 && (entry.sha1 || entry.crc32)) __builtin_trap();
      },
      survey);
  if (code == 0 && (survey.files != files || survey.directories != directories)) __builtin_trap();
  return 0;
}
