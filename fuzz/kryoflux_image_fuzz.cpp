// fuzz-seconds: 60
// The KryoFlux stream reader over any bytes: the flux codes and out-of-band blocks of a stream
// file, its revolutions decoded as the boot sector's track (and the track beside it) of a disk.
#include "flux_fuzz.h"
#include "platform/images/flux/kryoflux_stream.h"

namespace {

class OneStream : public tagmora::WholeTrackFile {
 public:
  OneStream(const uint8_t* data, size_t size) : stream_(data, data + size) {}
  int ReadTrack(uint32_t cylinder, uint32_t, tagmora::TrackImage& track) override {
    track = tagmora::TrackImage();
    if (cylinder != 0) return 0;
    const int code = tagmora::ReadKryoFluxStream(stream_, track);
    if (code != 0 && code != tagmora::kGeneralFailure) __builtin_trap();
    for (const tagmora::Revolution& revolution : track.revolutions) {
      if (!(revolution.tickNs > 0)) __builtin_trap();
    }
    return code;
  }
  uint32_t Heads() const override { return 2; }

 private:
  std::vector<uint8_t> stream_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagmora::fuzzing::ReadAsDisk(std::make_unique<OneStream>(data, size));
  return 0;
}
