#pragma once
// Find First / Find Next and the volume label over a FAT volume, as DOS answers them: the
// directory's own entries in their own order, the stored 8.3 names, attributes, dates, times
// and sizes, and none of the host-name rules.
#include <memory>

#include "platform/disk_drive.h"
#include "platform/fat/fat_directory.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// Find First on the volume `source` holds; the listing keeps the source (which a scan's other
// searches may share), the geometry, the FAT sectors read so far and the directory being walked.
// Returns 0 with the listing or the DOS error.
[[nodiscard]] int FindFirstOnFat(std::shared_ptr<SectorSource> source, const SearchPath& path,
                                 uint8_t attributes, std::unique_ptr<DiskListing>& listing);

// The volume label (the root directory's label entry, else the extended boot record's label
// unless it is "NO NAME") and the serial number of the extended boot record.
[[nodiscard]] int ReadFatVolume(SectorSource& source, VolumeInfo& volume);

}  // namespace tagmora
