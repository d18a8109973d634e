#pragma once
// Small FAT12 volumes built byte by byte, for the damaged and hostile disks no tool makes:
// 512-byte sectors, one sector a cluster, one FAT (of one sector unless told), a root directory
// of one sector (16 entries) after it, and the clusters after that.
#include <cstdint>
#include <string>
#include <vector>

namespace tagmora::testing {

class TinyFat {
 public:
  static constexpr uint32_t kSector = 512;

  explicit TinyFat(uint32_t totalSectors = 64, uint32_t fatSectors = 1);

  uint32_t RootSector() const { return 1 + fatSectors_; }
  uint32_t DataSector() const { return 2 + fatSectors_; }
  // A 16-bit or 32-bit field of the boot sector, little-endian.
  void SetWord(size_t offset, uint16_t value);
  void SetLong(size_t offset, uint32_t value);
  void SetByte(size_t offset, uint8_t value) { bytes[offset] = value; }
  void SetFat(uint32_t cluster, uint16_t value);
  // Writes a directory entry: `name` is the stored 11 bytes, blank-padded when shorter.
  // cluster 0 of `inCluster` is the root directory.
  void Entry(uint32_t inCluster, int index, const std::string& name, uint8_t attribute, uint16_t cluster = 0,
             uint32_t size = 0, uint16_t date = 0, uint16_t time = 0);
  // A subdirectory at `cluster` (one cluster, end of chain) with its "." and ".." entries,
  // and its entry in the directory `parent` at `index`.
  void Subdirectory(uint32_t parent, int index, const std::string& name, uint16_t cluster);

  std::vector<uint8_t> bytes;

 private:
  uint32_t fatSectors_;
};

}  // namespace tagmora::testing
