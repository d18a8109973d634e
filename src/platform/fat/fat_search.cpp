/*
 * Answers a directory search on a FAT volume and reads its label and serial number. FindFirstOnFat
 * reads the geometry, builds a listing that shares ownership of the source, descends from the root
 * one path component at a time and hands the last directory's cluster to Walk; until then Next
 * reports no files. Next pulls raw entries and filters them by attribute and mask. ReadFatVolume
 * scans the root directory itself and needs no listing.
 */
#include "platform/fat/fat_search.h"

#include <algorithm>

#include "platform/dos/dos_mask.h"
#include "platform/dos/dos_name.h"
#include "platform/dos_errors.h"

namespace tagmora {
namespace {

// Read-only and archive are left out, so those bits never hide an entry from a search.
constexpr uint8_t kSearchedBits = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;

// Whether Find First with `attributes` reports an entry of attribute `entryAttribute`. Long
// file name entries (attribute 0Fh) never; a search for the volume label alone (08h) only the
// label; any other search the entries whose hidden, system, directory and label bits it asks for.
bool SearchReports(uint8_t attributes, uint8_t entryAttribute) {
  if (IsLongNameEntry(entryAttribute)) return false;
  if (attributes == kAttrVolume) return (entryAttribute & kAttrVolume) != 0;
  // A search for 10h meeting a hidden directory, 12h, leaves 02h, a bit it did not ask for, so the
  // entry is skipped. A plain file leaves 0 and is reported.
  return (entryAttribute & ~attributes & kSearchedBits) == 0;
}

class FatListing : public DiskListing {
 public:
  FatListing(std::shared_ptr<SectorSource> source, const FatGeometry& geometry, std::string_view mask,
             uint8_t attributes)
      : source_(std::move(source)), volume_(*source_, geometry), mask_(mask), attributes_(attributes) {}

  FatVolume& Volume() { return volume_; }
  void Walk(uint32_t firstCluster) { directory_ = std::make_unique<FatDirectory>(volume_, firstCluster); }

  int Next(SearchRecord& record) override {
    if (!directory_) return kNoMoreFiles;
    DirEntry entry;
    while (true) {
      if (const int code = directory_->Next(entry); code != 0) {
        // Dropping the walk makes the end or an error final: later calls return kNoMoreFiles and
        // read nothing more.
        directory_.reset();
        return code;
      }
      const uint8_t attribute = entry[11];
      if (!SearchReports(attributes_, attribute) || !mask_.MatchesPadded(StoredName(entry))) continue;
      const uint32_t time = Word(&entry[22]);
      const uint32_t date = Word(&entry[24]);
      const uint32_t size = Long(&entry[28]);
      record.attribute = attribute;
      record.time = date << 16 | time;
      // The record's size is signed, so a stored 80000000h is reported as 7FFFFFFFh instead of
      // turning negative.
      record.size = static_cast<int32_t>(std::min<uint32_t>(size, 0x7FFFFFFF));
      record.name = EntryName(entry);
      return 0;
    }
  }

 private:
  // Order matters: volume_ keeps a reference to *source_, so source_ must be built before it and
  // destroyed after it.
  std::shared_ptr<SectorSource> source_;
  FatVolume volume_;
  DosMask mask_;
  uint8_t attributes_;
  std::unique_ptr<FatDirectory> directory_;
};

// Finds the subdirectory `name` in the directory starting at `cluster`; on success `cluster`
// is the subdirectory's first cluster (0: the root).
int FindSubdirectory(FatVolume& volume, const Text& name, uint32_t& cluster) {
  const PaddedName wanted = PadDosName(name);
  FatDirectory directory(volume, cluster);
  DirEntry entry;
  while (true) {
    const int code = directory.Next(entry);
    // Running out of entries here means a path component does not exist, so it becomes a path
    // error.
    if (code == kNoMoreFiles) return kPathNotFound;
    if (code != 0) return code;
    const uint8_t attribute = entry[11];
    if (IsLongNameEntry(attribute) || (attribute & kAttrVolume) != 0 || StoredName(entry) != wanted) continue;
    if ((attribute & kAttrDirectory) == 0) return kPathNotFound;
    cluster = EntryCluster(entry);
    return 0;
  }
}

}  // namespace

int FindFirstOnFat(std::shared_ptr<SectorSource> source, const SearchPath& path, uint8_t attributes,
                   std::unique_ptr<DiskListing>& listing) {
  FatGeometry geometry;
  if (const int code = ReadFatGeometry(*source, geometry); code != 0) return code;
  auto found = std::make_unique<FatListing>(std::move(source), geometry, path.mask, attributes);
  uint32_t cluster = 0;
  for (const Text& name : path.directories) {
    if (const int code = FindSubdirectory(found->Volume(), name, cluster); code != 0) return code;
  }
  found->Walk(cluster);
  listing = std::move(found);
  return 0;
}

int ReadFatVolume(SectorSource& source, VolumeInfo& volume) {
  volume = VolumeInfo();
  FatGeometry geometry;
  if (const int code = ReadFatGeometry(source, geometry); code != 0) return code;
  volume.serial = geometry.serial;
  FatVolume fat(source, geometry);
  FatDirectory root(fat, 0);
  DirEntry entry;
  int code = 0;
  while ((code = root.Next(entry)) == 0) {
    const uint8_t attribute = entry[11];
    if (IsLongNameEntry(attribute) || (attribute & kAttrVolume) == 0) continue;
    volume.label = WithoutTrailingBlanks(StoredName(entry).data(), 11);
    return 0;
  }
  // When the root cannot be read to its end the error is returned, with the serial already set;
  // the boot record's label is used only after a full scan.
  if (code != kNoMoreFiles) return code;
  if (geometry.label) {
    const auto* bytes = reinterpret_cast<const char*>(geometry.label->data());
    const Text label = WithoutTrailingBlanks(bytes, geometry.label->size());
    if (label != "NO NAME") volume.label = label;
  }
  return 0;
}

}  // namespace tagmora
