#pragma once
// Find First / Find Next and the volume label over a FAT volume, as DOS answers them: the
// directory's own entries in their own order, the stored 8.3 names, attributes, dates, times
// and sizes, and none of the host-name rules.
#include <memory>

#include "platform/disk_drive.h"
#include "platform/fat/fat_directory.h"
#include "platform/fat/sector_source.h"

namespace tagmora {

// The name DOS reports for a directory entry: the 8 name and 3 extension bytes without their
// trailing blanks, joined by a dot when there is an extension; a first byte 05h stands for E5h.
// Control bytes (below 20h, and 7Fh) show as "_", so that no name puts a raw control byte on
// the screen or into the printer's bytes.
Text EntryName(const DirEntry& entry);

// Whether Find First with `attributes` reports an entry of attribute `entryAttribute`. Long
// file name entries (attribute 0Fh) never; a search for the volume label alone (08h) only the
// label; any other search the entries whose hidden, system, directory and label bits it asks for.
bool SearchReports(uint8_t attributes, uint8_t entryAttribute);

// Find First on the volume `source` holds; the listing keeps the source, the geometry, the FAT
// sectors read so far and the directory being walked. Returns 0 with the listing or the DOS error.
[[nodiscard]] int FindFirstOnFat(std::unique_ptr<SectorSource> source, const SearchPath& path,
                                 uint8_t attributes, std::unique_ptr<DiskListing>& listing);

// The volume label (the root directory's label entry, else the extended boot record's label
// unless it is "NO NAME") and the serial number of the extended boot record.
[[nodiscard]] int ReadFatVolume(SectorSource& source, VolumeInfo& volume);

}  // namespace tagmora
