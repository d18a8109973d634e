#pragma once
// A drive served by a FAT volume: a disk image file or a block device, opened afresh (read-only)
// for every search, so a replaced image or a swapped diskette shows at the next search.
#include "platform/disk_drive.h"
#include "platform/fat/sector_source.h"

namespace tagmora {

class ImageDrive : public DiskDrive {
 public:
  explicit ImageDrive(SectorSourceOpener open) : open_(std::move(open)) {}

  [[nodiscard]] int FindFirst(const SearchPath& path, uint8_t attributes,
                              std::unique_ptr<DiskListing>& listing) override;
  [[nodiscard]] int Volume(VolumeInfo& volume) override;

 private:
  SectorSourceOpener open_;
};

}  // namespace tagmora
