// fuzz-seconds: 60
// The Teledisk reader over any bytes: the header's CRC is made to hold, so that the comment
// block, the tracks, the data block encodings and (for a file that begins "td") the advanced
// compression get every input; then every sector is read and the FAT reader runs over the disk.
#include <array>

#include "image_fuzz.h"

namespace {

uint16_t Crc(const uint8_t* bytes, size_t size) {
  uint16_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>(crc << 1 ^ 0xA097) : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 12) return 0;
  const bool advanced = (file[0] & 1) != 0;
  file[0] = advanced ? 't' : 'T';
  file[1] = advanced ? 'd' : 'D';
  const uint16_t crc = Crc(file.data(), 10);
  file[10] = static_cast<uint8_t>(crc & 0xFF);
  file[11] = static_cast<uint8_t>(crc >> 8);
  tagmora::fuzzing::DecodeAndRead("Teledisk", std::move(file));
  return 0;
}
