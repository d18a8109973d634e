// fuzz-seconds: 60
// The CopyQM reader over any bytes: the signature set and the header made to add up, so that the
// geometry, the comment and the blocks of the disk's bytes get every input; then every sector is
// read and the FAT reader runs over the disk.
#include <numeric>

#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 133;
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < kHeader) return 0;
  file[0] = 'C';
  file[1] = 'Q';
  file[2] = 0x14;
  const unsigned sum = std::accumulate(file.begin(), file.begin() + kHeader - 1, 0u);
  file[kHeader - 1] = static_cast<uint8_t>(256 - sum % 256);
  tagmora::fuzzing::DecodeAndRead("CopyQM", std::move(file));
  return 0;
}
