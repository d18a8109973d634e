// fuzz-seconds: 60
// The HFE reader over any bytes after a v1 or v3 signature (the input's first byte's low bit
// picks which): the header, the track list, the tracks' cells and v3 opcodes, read as a disk.
#include "flux_fuzz.h"
#include "platform/images/flux/hfe_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 8) return 0;
  std::memcpy(file.data(), (file[0] & 1) != 0 ? "HXCHFEV3" : "HXCPICFE", 8);
  std::unique_ptr<tagmora::TrackFile> tracks;
  if (tagmora::HfeFile::Open(std::make_unique<tagmora::fuzzing::MemoryBytes>(file.data(), file.size()),
                             tracks) != 0)
    return 0;
  tagmora::fuzzing::ReadAsDisk(std::move(tracks));
  return 0;
}
