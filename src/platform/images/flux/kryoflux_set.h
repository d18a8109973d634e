#pragma once
// A KryoFlux stream set on the host: one stream file a track, named PREFIXCC.H.raw (the cylinder
// in two digits, the head; "track00.0.raw" as the board's tool names them) in one folder. Any of
// its files names the set.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/images/flux/track_image.h"

namespace tagmora {

// Whether `path` is named as a stream file is, with the part of it before the cylinder
// ("/disks/a/track" of "/disks/a/track00.0.raw").
bool KryoFluxPrefix(std::string_view path, std::string& prefix);

class KryoFluxSet : public WholeTrackFile {
 public:
  // The set of files named `prefix` and a track's number.
  explicit KryoFluxSet(std::string prefix);

  // A track without its file is a track without flux; kGeneralFailure for a damaged stream or a
  // file larger than any track's stream, kAccessDenied for one the user may not read.
  [[nodiscard]] int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) override;
  uint32_t Heads() const override { return heads_; }

 private:
  std::string prefix_;
  uint32_t heads_ = 1;
};

// The file name of a stream set's track: "track" 2 1 -> "track02.1.raw".
std::string KryoFluxTrackName(std::string_view prefix, uint32_t cylinder, uint32_t head);

}  // namespace tagmora
