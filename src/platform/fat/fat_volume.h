#pragma once
// A FAT12 or FAT16 volume of a diskette or superfloppy, as DOS finds it: the boot sector's BIOS
// parameter block (after a PC's jump, or on an Atari ST diskette after its 68000 branch), or for
// a DOS 1.x diskette the media byte at the start of its FAT and that format's fixed geometry.
// Only the boot sector is read when the volume is opened; FAT sectors are read (and kept) when a
// cluster chain first needs them.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/images/little_endian.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// The bytes of a FAT with an entry for each of `clusterCount` data clusters and the two
// reserved entries: 2 bytes an entry on FAT16, 1.5 on FAT12.
inline uint64_t FatBytes(uint64_t clusterCount, bool fat16) {
  const uint64_t entries = clusterCount + 2;
  return fat16 ? entries * 2 : (entries * 3 + 1) / 2;
}

struct FatGeometry {
  uint32_t bytesPerSector = 512;
  uint32_t sectorsPerCluster = 1;
  uint64_t fatOffset = 0;   // of the first FAT, in bytes
  uint64_t rootOffset = 0;  // of the root directory
  uint32_t rootEntries = 0;
  uint64_t dataOffset = 0;       // of cluster 2
  uint32_t clusterCount = 0;     // data clusters: 2 .. clusterCount + 1 are valid
  uint64_t volumeBytes = 0;      // all its sectors
  uint32_t sectorsPerTrack = 0;  // as the parameter block says (0: it does not)
  uint32_t heads = 0;
  bool fat16 = false;
  std::optional<uint32_t> serial;                // from an extended boot record
  std::optional<std::array<uint8_t, 11>> label;  // from an extended boot record
};

// Works out the geometry from the disk. Returns 0, kUnknownMedia when the disk is no FAT12 or FAT16
// volume this drive can read (no FAT, a partition table, FAT32, exFAT, an absurd parameter block,
// more than 32 MB), or the error of reading it (kSectorNotFound for a disk too short to hold its
// boot sector or its first FAT sector).
[[nodiscard]] int ReadFatGeometry(SectorSource& source, FatGeometry& geometry);

class FatVolume {
 public:
  FatVolume(SectorSource& source, const FatGeometry& geometry) : source_(source), geometry_(geometry) {}

  const FatGeometry& Geometry() const { return geometry_; }
  SectorSource& Source() { return source_; }

  // The FAT's entry for `cluster` as it stands: 0 with `value`, kGeneralFailure for a cluster out
  // of range, or the read error.
  [[nodiscard]] int Entry(uint32_t cluster, uint32_t& value);
  // The cluster after `cluster` in its chain: 0 with `next` (0 at the end of the chain), or
  // kGeneralFailure when the FAT gives a free, reserved, bad or out-of-range value, or a read
  // error.
  [[nodiscard]] int NextCluster(uint32_t cluster, uint32_t& next);
  bool ValidCluster(uint32_t cluster) const { return cluster >= 2 && cluster <= geometry_.clusterCount + 1; }
  uint64_t ClusterOffset(uint32_t cluster) const {
    return geometry_.dataOffset +
           uint64_t{cluster - 2} * geometry_.sectorsPerCluster * geometry_.bytesPerSector;
  }

 private:
  // Makes sure the FAT bytes [from, from + count) are loaded; returns 0 or the read error.
  [[nodiscard]] int LoadFat(uint32_t from, uint32_t count);

  SectorSource& source_;
  FatGeometry geometry_;
  std::vector<uint8_t> fat_;      // the FAT bytes the clusters need, loaded a sector at a time
  std::vector<bool> fatSectors_;  // which of them are loaded
};

}  // namespace tagmora
