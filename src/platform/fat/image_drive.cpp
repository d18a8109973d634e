#include "platform/fat/image_drive.h"

#include "platform/fat/fat_search.h"

namespace tagmora {

int ImageDrive::FindFirst(const SearchPath& path, uint8_t attributes, std::unique_ptr<DiskListing>& listing) {
  std::unique_ptr<SectorSource> source;
  if (const int code = open_(source); code != 0) return code;
  return FindFirstOnFat(std::move(source), path, attributes, listing);
}

int ImageDrive::Volume(VolumeInfo& volume) {
  volume = VolumeInfo();
  std::unique_ptr<SectorSource> source;
  if (const int code = open_(source); code != 0) return code;
  return ReadFatVolume(*source, volume);
}

}  // namespace tagmora
