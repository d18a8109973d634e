// fuzz-seconds: 60
// The ImageDisk reader over any bytes after the signature: the tracks, maps and records laid out,
// every sector read, and the FAT reader over the disk.
#include <cstring>

#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 4) return 0;
  std::memcpy(file.data(), "IMD ", 4);
  tagmora::fuzzing::DecodeAndRead("ImageDisk", std::move(file));
  return 0;
}
