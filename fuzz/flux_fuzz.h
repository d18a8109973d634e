#pragma once
// What the flux image fuzz targets share: a file of one of the forms, held in memory, read as a
// disk as the program reads it: the volume, the root listed, and the first tracks' sectors read
// one by one, each answer one the disk promises.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/fat/fat_search.h"
#include "platform/images/flux/flux_disk.h"

namespace tagmora::fuzzing {

class MemoryBytes : public ImageBytes {
 public:
  MemoryBytes(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  uint64_t Size() const override { return bytes_.size(); }
  int Read(uint64_t offset, uint8_t* into, size_t length) override {
    if (offset > bytes_.size() || length > bytes_.size() - offset) __builtin_trap();  // a reader's bound
    if (length != 0) std::memcpy(into, bytes_.data() + offset, length);
    return 0;
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline bool Promised(int code) {
  return code == 0 || code == kDataError || code == kUnknownMedia || code == kSectorNotFound ||
         code == kGeneralFailure;
}

inline void ReadAsDisk(std::unique_ptr<TrackFile> file) {
  auto disk = std::make_shared<FluxDisk>(std::move(file));
  uint8_t sector[512];
  // The first two cylinders of a high-density disk.
  for (uint64_t at = 0; at < 72 * sizeof sector; at += sizeof sector) {
    if (!Promised(disk->Read(at, sector, sizeof sector))) __builtin_trap();
  }
  VolumeInfo volume;
  static_cast<void>(ReadFatVolume(*disk, volume));
  SearchPath path;
  path.drive = 'A';
  path.mask = "*.*";
  std::unique_ptr<DiskListing> listing;
  if (FindFirstOnFat(disk, path, 0x37, listing) != 0) return;
  SearchRecord record;
  for (int n = 0; n < 1000 && listing->Next(record) == 0; ++n) {
  }
}

}  // namespace tagmora::fuzzing
