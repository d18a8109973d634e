#include "platform/fat/fat_directory.h"

#include <algorithm>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

constexpr uint8_t kDeleted = 0xE5;

}  // namespace

FatDirectory::FatDirectory(FatVolume& volume, uint32_t firstCluster, std::vector<bool>* claimed)
    : volume_(volume),
      root_(firstCluster == 0),
      cluster_(firstCluster),
      passed_(claimed != nullptr ? claimed : &ownPassed_),
      sector_(volume.Geometry().bytesPerSector),
      at_(sector_.size()) {
  if (claimed != nullptr && volume.ValidCluster(firstCluster)) (*claimed)[firstCluster] = true;
}

uint32_t EntryCluster(const DirEntry& entry) {
  return Word(&entry[26]);
}

bool IsLongNameEntry(uint8_t attribute) {
  return (attribute & 0x3F) == 0x0F;
}

PaddedName StoredName(const DirEntry& entry) {
  PaddedName name;
  std::copy(entry.begin(), entry.begin() + 11, name.begin());
  if (static_cast<uint8_t>(name[0]) == 0x05) name[0] = static_cast<char>(0xE5);
  return name;
}

namespace {

char Shown(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte < 0x20 || byte == 0x7F ? '_' : c;
}

}  // namespace

Text WithoutTrailingBlanks(const char* from, size_t size) {
  while (size > 0 && from[size - 1] == ' ') --size;
  Text out(from, size);
  std::transform(out.begin(), out.end(), out.begin(), Shown);
  return out;
}

Text EntryName(const DirEntry& entry) {
  const PaddedName stored = StoredName(entry);
  Text name = WithoutTrailingBlanks(stored.data(), 8);
  const Text extension = WithoutTrailingBlanks(stored.data() + 8, 3);
  if (!extension.empty()) name.append(1, '.').append(extension);
  return name;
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
      std::vector<bool>& passed = *passed_;
      if (passed.empty()) {
        passed.assign(size_t{geometry.clusterCount} + 2, false);
        passed[cluster_] = true;
      }
      if (passed[next]) return kGeneralFailure;
      passed[next] = true;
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
