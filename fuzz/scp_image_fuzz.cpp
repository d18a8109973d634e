// fuzz-seconds: 60
// The SuperCard Pro reader over any bytes after the signature: the header, the track table, the
// tracks' headers and flux, decoded and read as a disk.
#include "flux_fuzz.h"
#include "platform/images/flux/scp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 3) return 0;
  std::memcpy(file.data(), "SCP", 3);
  std::unique_ptr<tagmora::TrackFile> tracks;
  if (tagmora::ScpFile::Open(std::make_unique<tagmora::fuzzing::MemoryBytes>(file.data(), file.size()),
                             tracks) != 0)
    return 0;
  tagmora::fuzzing::ReadAsDisk(std::move(tracks));
  return 0;
}
