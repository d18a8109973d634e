#include "platform/fat/fat_directory.h"

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

constexpr uint8_t kDeleted = 0xE5;

}  // namespace

FatDirectory::FatDirectory(FatVolume& volume, uint32_t firstCluster)
    : volume_(volume),
      root_(firstCluster == 0),
      cluster_(firstCluster),
      sector_(volume.Geometry().bytesPerSector),
      at_(sector_.size()) {}

uint32_t EntryCluster(const DirEntry& entry) {
  return Word(&entry[26]);
}

int FatDirectory::LoadSector() {
  const FatGeometry& geometry = volume_.Geometry();
  const uint32_t bps = geometry.bytesPerSector;
  uint64_t offset = 0;
  if (root_) {
    const uint64_t rootBytes = uint64_t{geometry.rootEntries} * kDirEntryBytes;
    if (uint64_t{sectorInUnit_} * bps >= rootBytes) return kNoMoreFiles;
    offset = geometry.rootOffset + uint64_t{sectorInUnit_} * bps;
  } else {
    if (sectorInUnit_ == geometry.sectorsPerCluster) {
      uint32_t next = 0;
      if (const int code = volume_.NextCluster(cluster_, next); code != 0) return code;
      if (next == 0) return kNoMoreFiles;
      if (passed_.empty()) passed_.assign(size_t{geometry.clusterCount} + 2, false);
      passed_[cluster_] = true;
      if (passed_[next]) return kGeneralFailure;
      cluster_ = next;
      sectorInUnit_ = 0;
    }
    if (!volume_.ValidCluster(cluster_)) return kGeneralFailure;
    offset = volume_.ClusterOffset(cluster_) + uint64_t{sectorInUnit_} * bps;
  }
  if (const int code = volume_.Source().Read(offset, sector_.data(), bps); code != 0) return code;
  ++sectorInUnit_;
  at_ = 0;
  return 0;
}

int FatDirectory::Next(DirEntry& entry) {
  while (!ended_) {
    if (at_ == sector_.size()) {
      if (const int code = LoadSector(); code != 0) {
        ended_ = true;
        return code;
      }
    }
    const uint8_t* raw = sector_.data() + at_;
    at_ += kDirEntryBytes;
    // The root directory's last sector may hold fewer entries than fit in it.
    if (root_ && (uint64_t{sectorInUnit_ - 1} * sector_.size() + at_) / kDirEntryBytes >
                     volume_.Geometry().rootEntries) {
      break;
    }
    if (raw[0] == 0x00) break;
    if (raw[0] == kDeleted) continue;
    std::copy(raw, raw + kDirEntryBytes, entry.begin());
    return 0;
  }
  ended_ = true;
  return kNoMoreFiles;
}

}  // namespace tagmora
