#pragma once
// One directory of a FAT volume, read entry by entry in its own order, a sector at a time: the
// fixed root directory, or a subdirectory's cluster chain. A chain that comes back to a cluster
// it has passed ends with an error there, before any entry is read twice.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/fat/fat_volume.h"

namespace tagmora {

inline constexpr size_t kDirEntryBytes = 32;
using DirEntry = std::array<uint8_t, kDirEntryBytes>;

class FatDirectory {
 public:
  // The directory starting at `firstCluster`, or the root directory for cluster 0 (as a
  // subdirectory entry with cluster 0 names the root on DOS).
  FatDirectory(FatVolume& volume, uint32_t firstCluster);

  // The next entry that is in use (deleted entries, first byte E5h, are passed over). Returns 0
  // with the entry, 18 at the entry whose first byte is 00h or at the directory's end, 162 for a
  // damaged chain, or the read error.
  [[nodiscard]] int Next(DirEntry& entry);

 private:
  [[nodiscard]] int LoadSector();

  FatVolume& volume_;
  bool root_;
  uint32_t cluster_;           // the cluster being read (subdirectories)
  uint32_t sectorInUnit_ = 0;  // sector within the root directory or the cluster
  std::vector<bool> passed_;   // the clusters of the chain so far, by number (once it has two)
  std::vector<uint8_t> sector_;
  size_t at_;  // next entry's offset within sector_; sector_.size() when a sector must be read
  bool ended_ = false;
};

// The stored start cluster of an entry.
uint32_t EntryCluster(const DirEntry& entry);

}  // namespace tagmora
