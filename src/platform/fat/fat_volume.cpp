#include "platform/fat/fat_volume.h"

#include <algorithm>

namespace tagmora {
namespace {

constexpr uint32_t kBootBytes = 512;
constexpr uint64_t kLargestVolume = 32ull * 1024 * 1024;
constexpr uint64_t kLargestDisketteSectors = uint64_t{2} * 84 * 36;  // 2.88 MB on 84 cylinders
constexpr uint32_t kFat12Clusters = 4085;                            // fewer clusters than this: FAT12
constexpr uint32_t kFat16Clusters = 65525;                           // as many as this or more: FAT32

bool IsPowerOfTwo(uint32_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// The parameters a geometry is worked out from.
struct Layout {
  uint32_t bytesPerSector, sectorsPerCluster, reservedSectors, fatCount, rootEntries, sectorsPerFat;
  uint64_t totalSectors;
  uint32_t sectorsPerTrack = 0, heads = 0;
};

// A DOS 1.x diskette has no parameter block; its format is told by the media byte alone.
struct OldFormat {
  uint8_t media;
  Layout layout;
};
constexpr OldFormat kOldFormats[] = {
    {0xFE, {512, 1, 1, 2, 64, 1, 320, 8, 1}},   // 160 KB: 8 sectors a track, one side
    {0xFC, {512, 1, 1, 2, 64, 2, 360, 9, 1}},   // 180 KB: 9 sectors, one side
    {0xFF, {512, 2, 1, 2, 112, 1, 640, 8, 2}},  // 320 KB: 8 sectors, two sides
    {0xFD, {512, 2, 1, 2, 112, 2, 720, 9, 2}},  // 360 KB: 9 sectors, two sides
};

bool HasBootJump(const uint8_t* boot) {
  return boot[0] == 0xE9 || (boot[0] == 0xEB && boot[2] == 0x90);
}

// The parameter block of the boot sector, when it is one DOS would take (whatever comes before it).
bool ParameterBlock(const uint8_t* boot, Layout& layout) {
  layout.bytesPerSector = Word(boot + 11);
  layout.sectorsPerCluster = boot[13];
  layout.reservedSectors = Word(boot + 14);
  layout.fatCount = boot[16];
  layout.rootEntries = Word(boot + 17);
  const uint32_t small = Word(boot + 19);
  layout.totalSectors = small != 0 ? small : Long(boot + 32);
  const uint8_t media = boot[21];
  layout.sectorsPerFat = Word(boot + 22);
  layout.sectorsPerTrack = Word(boot + 24);
  layout.heads = Word(boot + 26);
  const uint32_t bps = layout.bytesPerSector;
  // No root directory or no FAT size: FAT32 (or exFAT, whose block is all zeros).
  return (bps == 512 || bps == 1024 || bps == 2048 || bps == 4096) &&
         IsPowerOfTwo(layout.sectorsPerCluster) && layout.reservedSectors != 0 && layout.fatCount != 0 &&
         layout.rootEntries != 0 && layout.sectorsPerFat != 0 && layout.totalSectors != 0 &&
         (media == 0xF0 || media >= 0xF8);
}

// An Atari ST diskette starts with a 68000 branch (60h) where a PC's has its jump, and has no
// 55AAh at the sector's end; its parameter block is taken when it is a FAT12 diskette's:
// 512-byte sectors, at most 2.88 MB, and the sectors a track and heads of a diskette drive.
bool IsDisketteBlock(const uint8_t* boot, const Layout& layout) {
  const uint32_t perTrack = Word(boot + 24);
  const uint32_t heads = Word(boot + 26);
  return layout.bytesPerSector == 512 && layout.totalSectors <= kLargestDisketteSectors && perTrack >= 8 &&
         perTrack <= 36 && (heads == 1 || heads == 2);
}

int Apply(const Layout& layout, FatGeometry& geometry) {
  const uint64_t bps = layout.bytesPerSector;
  if (layout.totalSectors * bps > kLargestVolume) return kUnknownMedia;
  const uint64_t rootSectors = (uint64_t{layout.rootEntries} * 32 + bps - 1) / bps;
  const uint64_t rootStart = layout.reservedSectors + uint64_t{layout.fatCount} * layout.sectorsPerFat;
  const uint64_t dataStart = rootStart + rootSectors;
  if (dataStart >= layout.totalSectors) return kUnknownMedia;
  const uint64_t clusters = (layout.totalSectors - dataStart) / layout.sectorsPerCluster;
  if (clusters == 0 || clusters >= kFat16Clusters) return kUnknownMedia;
  geometry.fat16 = clusters >= kFat12Clusters;
  // The FAT must hold an entry for every cluster.
  if (FatBytes(clusters, geometry.fat16) > uint64_t{layout.sectorsPerFat} * bps) return kUnknownMedia;
  geometry.bytesPerSector = layout.bytesPerSector;
  geometry.sectorsPerCluster = layout.sectorsPerCluster;
  geometry.fatOffset = layout.reservedSectors * bps;
  geometry.rootOffset = rootStart * bps;
  geometry.rootEntries = layout.rootEntries;
  geometry.dataOffset = dataStart * bps;
  geometry.clusterCount = static_cast<uint32_t>(clusters);
  geometry.volumeBytes = layout.totalSectors * bps;
  geometry.sectorsPerTrack = layout.sectorsPerTrack;
  geometry.heads = layout.heads;
  return 0;
}

void ReadExtendedRecord(const uint8_t* boot, FatGeometry& geometry) {
  const uint8_t signature = boot[38];
  if (signature != 0x28 && signature != 0x29) return;
  geometry.serial = Long(boot + 39);
  if (signature == 0x29) {
    std::array<uint8_t, 11> label{};
    std::copy(boot + 43, boot + 54, label.begin());
    geometry.label = label;
  }
}

}  // namespace

int ReadFatGeometry(SectorSource& source, FatGeometry& geometry) {
  geometry = FatGeometry();
  uint8_t boot[kBootBytes];
  if (const int code = source.Read(0, boot, sizeof boot); code != 0) return code;
  Layout layout{};
  const bool block = ParameterBlock(boot, layout);
  if (block && HasBootJump(boot)) {
    if (const int code = Apply(layout, geometry); code != 0) return code;
    ReadExtendedRecord(boot, geometry);
  } else if (block && IsDisketteBlock(boot, layout)) {
    if (const int code = Apply(layout, geometry); code != 0) return code;
    if (geometry.fat16) return kUnknownMedia;
  } else {
    uint8_t fatStart[3];
    if (const int code = source.Read(kBootBytes, fatStart, sizeof fatStart); code != 0) {
      return code == kSectorNotFound ? kUnknownMedia : code;
    }
    const OldFormat* format = nullptr;
    for (const OldFormat& old : kOldFormats) {
      if (old.media == fatStart[0] && fatStart[1] == 0xFF && fatStart[2] == 0xFF) format = &old;
    }
    if (format == nullptr) return kUnknownMedia;
    if (const int code = Apply(format->layout, geometry); code != 0) return code;
  }
  // DOS reads the first FAT sector of every disk it is given: a disk without one is cut short.
  uint8_t first[4];
  return source.Read(geometry.fatOffset, first, sizeof first);
}

int FatVolume::LoadFat(uint32_t from, uint32_t count) {
  const uint32_t bps = geometry_.bytesPerSector;
  if (fat_.empty()) {
    const uint64_t needed = FatBytes(geometry_.clusterCount, geometry_.fat16);
    fat_.assign(static_cast<size_t>((needed + bps - 1) / bps * bps), 0);
    fatSectors_.assign(fat_.size() / bps, false);
  }
  for (uint32_t sector = from / bps; sector <= (from + count - 1) / bps; ++sector) {
    if (fatSectors_[sector]) continue;
    const uint64_t at = uint64_t{sector} * bps;
    if (const int code = source_.Read(geometry_.fatOffset + at, fat_.data() + at, bps); code != 0)
      return code;
    fatSectors_[sector] = true;
  }
  return 0;
}

int FatVolume::Entry(uint32_t cluster, uint32_t& value) {
  if (!ValidCluster(cluster)) return kGeneralFailure;
  if (geometry_.fat16) {
    if (const int code = LoadFat(cluster * 2, 2); code != 0) return code;
    value = Word(fat_.data() + static_cast<size_t>(cluster) * 2);
  } else {
    const uint32_t at = cluster + cluster / 2;
    if (const int code = LoadFat(at, 2); code != 0) return code;
    value = Word(fat_.data() + at);
    value = (cluster & 1) != 0 ? value >> 4 : value & 0xFFF;
  }
  return 0;
}

int FatVolume::NextCluster(uint32_t cluster, uint32_t& next) {
  uint32_t value = 0;
  if (const int code = Entry(cluster, value); code != 0) return code;
  const uint32_t endOfChain = geometry_.fat16 ? 0xFFF8 : 0xFF8;
  if (value >= endOfChain) {
    next = 0;
    return 0;
  }
  // A free (0) or reserved cluster, a bad one, or one past the last: a damaged FAT.
  if (!ValidCluster(value)) return kGeneralFailure;
  next = value;
  return 0;
}

}  // namespace tagmora
