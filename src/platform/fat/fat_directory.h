#pragma once
// One directory of a FAT volume, read entry by entry in its own order, a sector at a time: the
// fixed root directory, or a subdirectory's cluster chain. A chain that comes back to a cluster
// it has passed ends with an error there, before any entry is read twice; so does one that
// reaches a cluster another directory of a walk holds.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/fat/fat_volume.h"

namespace tagmora {

inline constexpr size_t kDirEntryBytes = 32;
using DirEntry = std::array<uint8_t, kDirEntryBytes>;

class FatDirectory {
 public:
  // The directory starting at `firstCluster`, or the root directory for cluster 0 (as a
  // subdirectory entry with cluster 0 names the root on DOS). With `claimed` (a flag for each
  // cluster number of the volume, shared by the directories of one walk), the directory's
  // clusters are marked there, the first one at once, and a further cluster marked before ends
  // the directory.
  FatDirectory(FatVolume& volume, uint32_t firstCluster, std::vector<bool>* claimed = nullptr);

  // The next entry that is in use (deleted entries, first byte E5h, are passed over). Returns 0
  // with the entry, kNoMoreFiles at the entry whose first byte is 00h or at the directory's end,
  // kGeneralFailure for a damaged chain, or the read error.
  [[nodiscard]] int Next(DirEntry& entry);

 private:
  [[nodiscard]] int LoadSector();

  FatVolume& volume_;
  bool root_;
  uint32_t cluster_;             // the cluster being read (subdirectories)
  uint32_t sectorInUnit_ = 0;    // sector within the root directory or the cluster
  std::vector<bool> ownPassed_;  // the clusters of the chain so far, by number (once it has two)
  std::vector<bool>* passed_;    // those, or the walk's
  std::vector<uint8_t> sector_;
  size_t at_;  // next entry's offset within sector_; sector_.size() when a sector must be read
  bool ended_ = false;
};

// The stored start cluster of an entry.
uint32_t EntryCluster(const DirEntry& entry);

// Whether an entry of this attribute is a piece of a VFAT long name (attribute 0Fh).
bool IsLongNameEntry(uint8_t attribute);

// The stored 11 name bytes as DOS compares them (a first byte 05h stands for E5h).
PaddedName StoredName(const DirEntry& entry);

// The name DOS reports for a directory entry: the 8 name and 3 extension bytes without their
// trailing blanks, joined by a dot when there is an extension. Control bytes (below 20h, and
// 7Fh) show as "_", so that no name puts a raw control byte on the screen or into the
// printer's bytes.
Text EntryName(const DirEntry& entry);

// Text without its trailing blanks, control bytes shown as "_" (as EntryName).
Text WithoutTrailingBlanks(const char* from, size_t size);

}  // namespace tagmora
