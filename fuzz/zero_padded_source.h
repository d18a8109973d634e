#pragma once
// A disk for the FAT fuzz targets: the input's bytes, then zeros up to the disk's declared size
// (so a seed of a few sectors stands for a whole diskette), and nothing past it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/images/sector_source.h"

namespace tagmora::fuzzing {

class ZeroPaddedSource : public SectorSource {
 public:
  ZeroPaddedSource(const uint8_t* bytes, size_t size, uint64_t diskSize)
      : bytes_(bytes), size_(size), diskSize_(diskSize) {}

  int Read(uint64_t offset, uint8_t* into, size_t length) override {
    if (offset > diskSize_ || length > diskSize_ - offset) return kSectorNotFound;
    std::memset(into, 0, length);
    if (offset < size_) std::memcpy(into, bytes_ + offset, std::min<uint64_t>(length, size_ - offset));
    return 0;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  uint64_t diskSize_;
};

}  // namespace tagmora::fuzzing
