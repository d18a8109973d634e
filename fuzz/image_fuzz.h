#pragma once
// What the image-format fuzz targets share: an image file decoded as the program decodes it,
// then every sector read and the FAT reader run over the disk, holding the results to what the
// decoder promises.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/fat/fat_search.h"
#include "platform/images/image_formats.h"

namespace tagmora::fuzzing {

// `form`: the form's name in the table.
inline void DecodeAndRead(std::string_view form, std::vector<uint8_t> file) {
  const ImageForm* row = ImageFormCalled(form);
  if (row == nullptr) __builtin_trap();
  auto image = std::make_shared<SectorImage>();
  if (DecodeImage(*row, std::move(file), *image) != 0) return;
  if (image->Size() > kLargestImageBytes) __builtin_trap();
  uint8_t sector[512];
  for (uint64_t at = 0; at + sizeof sector <= image->Size(); at += sizeof sector) {
    const int code = image->Read(at, sector, sizeof sector);
    if (code != 0 && code != kSectorNotFound && code != kDataError && code != kUnknownMedia &&
        code != kGeneralFailure)
      __builtin_trap();
  }
  if (image->Read(image->Size(), sector, 1) != kSectorNotFound) __builtin_trap();
  VolumeInfo volume;
  static_cast<void>(ReadFatVolume(*image, volume));
  SearchPath path;
  path.drive = 'A';
  path.mask = "*.*";
  std::unique_ptr<DiskListing> listing;
  if (FindFirstOnFat(image, path, 0x37, listing) != 0) return;
  SearchRecord record;
  for (int n = 0; n < 1000 && listing->Next(record) == 0; ++n) {
  }
}

}  // namespace tagmora::fuzzing
