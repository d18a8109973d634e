#include "platform/images/flux/streamed_flux.h"

#include <algorithm>
#include <cstring>

#include "platform/images/flux/flux_disk.h"
#include "platform/images/flux/kryoflux_set.h"
#include "platform/images/flux/kryoflux_stream.h"

namespace tagmora {
namespace {

// The bytes of a file that reads front to back, as a form's reader reads them: a read at or past
// where the last one ended skips to it; one before it is a file that needs reading back, which
// no writer makes (its tracks out of order): damaged.
class ForwardImageBytes : public ImageBytes {
 public:
  ForwardImageBytes(ForwardBytes& bytes, uint64_t size) : bytes_(bytes), size_(size) {}
  uint64_t Size() const override { return size_; }
  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override {
    if (offset < at_) return kGeneralFailure;
    uint8_t skipped[16384];
    while (at_ < offset) {
      size_t got = 0;
      const auto most = static_cast<size_t>(std::min<uint64_t>(sizeof skipped, offset - at_));
      if (const int code = bytes_.Read(skipped, most, got); code != 0) return code;
      if (got == 0) return kGeneralFailure;
      at_ += got;
    }
    while (length > 0) {
      size_t got = 0;
      if (const int code = bytes_.Read(into, length, got); code != 0) return code;
      if (got == 0) return kGeneralFailure;
      into += got;
      length -= got;
      at_ += got;
    }
    return 0;
  }

 private:
  ForwardBytes& bytes_;
  uint64_t size_;
  uint64_t at_ = 0;
};

// One stream file's track, read as a track file of that one track.
class OneTrack : public WholeTrackFile {
 public:
  OneTrack(std::span<const uint8_t> stream, uint32_t cylinder, uint32_t head)
      : stream_(stream), cylinder_(cylinder), head_(head) {}
  [[nodiscard]] int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) override {
    track = TrackImage();
    if (cylinder != cylinder_ || head != head_) return 0;
    return ReadKryoFluxStream(stream_, track);
  }
  uint32_t Heads() const override { return 2; }

 private:
  std::span<const uint8_t> stream_;
  uint32_t cylinder_, head_;
};

bool Never(const DecodedTrack& /*track*/) {
  return false;
}

}  // namespace

int StreamedTracks::Add(TrackFile& file, uint32_t cylinder, uint32_t head) {
  DecodedTrack track;
  // By the IDs' head and numbers: a 40-track disk read in an 80-track drive names half the cylinder.
  const auto holds = [&](const DecodedTrack& each) {
    return std::ranges::any_of(
        each.sectors, [&](const TrackSector& s) { return HoldsTrack(each, geometry_, s.cylinder, head); });
  };
  const int code = learnt_ ? DecodeRevolutions(file, cylinder, head, track, holds)
                           : DecodeRevolutions(file, cylinder, head, track, Never);
  if (code != 0) return code;
  track.DropFlux();  // no more of it is decoded
  kept_[{cylinder, head}] = std::move(track);
  if (!learnt_ && cylinder == 0) {
    const auto first = kept_.find({0, 0}), second = kept_.find({0, 1});
    if (first != kept_.end() && (heads_ == 1 || second != kept_.end())) {
      learnt_ = CylinderZeroGeometry(first->second, heads_ == 1 ? nullptr : &second->second, geometry_) == 0;
    }
  }
  return 0;
}

int StreamedTracks::Decode(uint32_t cylinder, uint32_t head, DecodedTrack& track,
                           const std::function<bool(const DecodedTrack&)>& /*done*/) {
  // Every revolution the file held went by as it was read: there is no more to decode.
  if (track.decoded != 0) return 0;
  const auto kept = kept_.find({cylinder, head});
  if (kept != kept_.end()) track = kept->second;
  track.decoded = std::max<size_t>(track.decoded, 1);
  return 0;
}

int DecodeStreamedImage(const ImageForm& form, ForwardBytes& bytes, uint64_t size,
                        std::unique_ptr<SectorSource>& disk) {
  // A stream set's file alone is not its set.
  if (form.kind != ImageKind::Flux || std::string_view(form.name).starts_with("KryoFlux"))
    return kUnknownMedia;
  std::unique_ptr<TrackFile> file;
  if (const int code = form.openTracks(std::make_unique<ForwardImageBytes>(bytes, size), "", file); code != 0)
    return code;
  auto tracks = std::make_unique<StreamedTracks>(file->Heads());
  for (const auto& [cylinder, head] : file->TracksInFileOrder()) {
    if (const int code = tracks->Add(*file, cylinder, head); code != 0) return code;
  }
  disk = std::make_unique<FluxDisk>(std::move(tracks));
  return 0;
}

bool StreamedSets::Add(const std::string& name, std::span<const uint8_t> stream) {
  std::string prefix;
  if (!KryoFluxPrefix(name, prefix)) return false;
  // CC.H.raw after the prefix.
  const std::string_view number = std::string_view(name).substr(prefix.size(), 4);
  const auto cylinder = static_cast<uint32_t>((number[0] - '0') * 10 + (number[1] - '0'));
  const auto head = static_cast<uint32_t>(number[3] - '0');
  auto set = std::find_if(sets_.begin(), sets_.end(), [&](const Building& b) { return b.prefix == prefix; });
  if (set == sets_.end()) {
    set = sets_.insert(sets_.end(), Building{prefix, 0, std::make_unique<StreamedTracks>(2)});
  }
  if (set->code != 0) return true;
  OneTrack track(stream, cylinder, head);
  set->code = set->tracks->Add(track, cylinder, head);
  return true;
}

std::vector<StreamedSets::Set> StreamedSets::Finish() {
  std::vector<Set> sets;
  for (Building& building : sets_) {
    Set& set = sets.emplace_back();
    set.name = KryoFluxTrackName(building.prefix, 0, 0);
    set.code = building.code;
    if (set.code == 0) set.disk = std::make_unique<FluxDisk>(std::move(building.tracks));
  }
  sets_.clear();
  return sets;
}

}  // namespace tagmora
