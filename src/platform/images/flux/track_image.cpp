/*
 * Serves revolutions from files whose tracks are read whole. The count and the revolutions both go
 * through Load, which keeps two tracks, so a caller that asks for the count and then for each
 * revolution has the track read only once while it stays kept.
 */
#include "platform/images/flux/track_image.h"

namespace tagmora {

int WholeTrackFile::Load(uint32_t cylinder, uint32_t head, const TrackImage*& track) {
  for (const Kept& each : kept_) {
    if (each.loaded && each.cylinder == cylinder && each.head == head) {
      track = &each.track;
      return 0;
    }
  }
  Kept& slot = kept_[older_];
  // Cleared before the read, so that a track whose reading fails halfway is not served later as
  // loaded.
  slot.loaded = false;
  if (const int code = ReadTrack(cylinder, head, slot.track); code != 0) return code;
  slot = {true, cylinder, head, std::move(slot.track)};
  // Turned over by a successful read only, not by a hit: the track read earlier gives way, however
  // lately it was used.
  older_ = 1 - older_;
  track = &slot.track;
  return 0;
}

int WholeTrackFile::Revolutions(uint32_t cylinder, uint32_t head, size_t& count) {
  count = 0;
  const TrackImage* track = nullptr;
  if (const int code = Load(cylinder, head, track); code != 0) return code;
  count = track->revolutions.size();
  return 0;
}

int WholeTrackFile::ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution, Revolution& read) {
  const TrackImage* track = nullptr;
  if (const int code = Load(cylinder, head, track); code != 0) return code;
  read = revolution < track->revolutions.size() ? track->revolutions[revolution] : Revolution();
  return 0;
}

int ReadEveryRevolution(TrackFile& file, uint32_t cylinder, uint32_t head, TrackImage& track) {
  track = TrackImage();
  size_t count = 0;
  if (const int code = file.Revolutions(cylinder, head, count); code != 0) return code;
  track.revolutions.resize(count);
  for (size_t n = 0; n < count; ++n) {
    if (const int code = file.ReadRevolution(cylinder, head, n, track.revolutions[n]); code != 0) return code;
  }
  return 0;
}

}  // namespace tagmora
