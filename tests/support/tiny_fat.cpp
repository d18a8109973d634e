#include "support/tiny_fat.h"

#include <algorithm>

namespace tagmora::testing {

TinyFat::TinyFat(uint32_t totalSectors, uint32_t fatSectors)
    : bytes(size_t{totalSectors} * kSector, 0), fatSectors_(fatSectors) {
  const uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::copy(std::begin(jump), std::end(jump), bytes.begin());
  std::copy_n("TINYFAT ", 8, bytes.begin() + 3);
  SetWord(11, kSector);
  SetByte(13, 1);   // sectors a cluster
  SetWord(14, 1);   // reserved sectors
  SetByte(16, 1);   // FATs
  SetWord(17, 16);  // root entries
  SetWord(19, static_cast<uint16_t>(totalSectors));
  SetByte(21, 0xF8);
  SetWord(22, static_cast<uint16_t>(fatSectors));
  bytes[510] = 0x55;
  bytes[511] = 0xAA;
  bytes[kSector] = 0xF8;
  bytes[kSector + 1] = 0xFF;
  bytes[kSector + 2] = 0xFF;
}

void TinyFat::SetWord(size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void TinyFat::SetLong(size_t offset, uint32_t value) {
  SetWord(offset, static_cast<uint16_t>(value));
  SetWord(offset + 2, static_cast<uint16_t>(value >> 16));
}

void TinyFat::SetFat(uint32_t cluster, uint16_t value) {
  uint8_t* at = bytes.data() + kSector + cluster + cluster / 2;
  if ((cluster & 1) != 0) {
    at[0] = static_cast<uint8_t>((at[0] & 0x0F) | (value << 4 & 0xF0));
    at[1] = static_cast<uint8_t>(value >> 4);
  } else {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>((at[1] & 0xF0) | (value >> 8 & 0x0F));
  }
}

void TinyFat::Entry(uint32_t inCluster, int index, const std::string& name, uint8_t attribute,
                    uint16_t cluster, uint32_t size, uint16_t date, uint16_t time) {
  const size_t sector = inCluster == 0 ? RootSector() : DataSector() + inCluster - 2;
  const size_t at = sector * kSector + static_cast<size_t>(index) * 32;
  std::fill_n(bytes.begin() + static_cast<long>(at), 11, ' ');
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 11), bytes.begin() + static_cast<long>(at));
  bytes[at + 11] = attribute;
  SetWord(at + 22, time);
  SetWord(at + 24, date);
  SetWord(at + 26, cluster);
  SetLong(at + 28, size);
}

void TinyFat::Subdirectory(uint32_t parent, int index, const std::string& name, uint16_t cluster) {
  Entry(parent, index, name, 0x10, cluster);
  Entry(cluster, 0, ".", 0x10, cluster);
  Entry(cluster, 1, "..", 0x10, static_cast<uint16_t>(parent));
  SetFat(cluster, 0xFFF);
}

}  // namespace tagmora::testing
