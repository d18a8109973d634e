#include "platform/images/flux/flux_disk.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

// Decoded sectors kept at most (4 MB, more than any diskette): past it, the kept tracks go.
constexpr size_t kKeptBytes = size_t{4} * 1024 * 1024;
constexpr uint32_t kHighestCylinder = 255;

// The boot sector's sector size, sectors a track and heads, when it gives them.
bool BootGeometry(std::span<const uint8_t> boot, uint32_t& sectorSize, uint32_t& perTrack, uint32_t& heads) {
  if (boot.size() < 32) return false;
  sectorSize = Word(boot.data() + 11);
  perTrack = Word(boot.data() + 24);
  heads = Word(boot.data() + 26);
  return sectorSize == boot.size() && perTrack >= 1 && perTrack <= 255 && heads >= 1 && heads <= 2;
}

}  // namespace

int FluxDisk::Decode(uint32_t physical, uint32_t cylinder, uint32_t head, DecodedTrack& track) {
  TrackImage image;
  if (const int code = file_->ReadTrack(physical, head, image); code != 0) return code;
  track = DecodedTrack();
  DecodeRevolutions(image, track, [&](const DecodedTrack& each) { return Complete(each, cylinder, head); });
  transitions_ += track.transitions;
  return 0;
}

bool FluxDisk::Complete(const DecodedTrack& track, uint32_t cylinder, uint32_t head) const {
  for (uint32_t n = 0; n < geometry_.perTrack; ++n) {
    const TrackSector* sector = track.Find(static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                                           static_cast<uint8_t>(1 + n), geometry_.sizeCode);
    if (sector == nullptr || !sector->good) return false;
  }
  return true;
}

const DecodedTrack& FluxDisk::Keep(uint32_t cylinder, uint32_t head, DecodedTrack track) {
  if (keptBytes_ > kKeptBytes) {
    tracks_.clear();
    keptBytes_ = 0;
  }
  for (const TrackSector& sector : track.sectors) keptBytes_ += sector.data.size();
  return tracks_[cylinder * 2 + head] = std::move(track);
}

int FluxDisk::Start() {
  TrackImage image;
  if (const int code = file_->ReadTrack(0, 0, image); code != 0) return code;
  DecodedTrack track;
  // Until the boot sector and every sector found with it read well.
  DecodeRevolutions(image, track, [](const DecodedTrack& each) {
    const TrackSector* boot = nullptr;
    for (const TrackSector& sector : each.sectors) {
      if (!sector.good) return false;
      if (sector.cylinder == 0 && sector.head == 0 && sector.number == 1) boot = &sector;
    }
    return boot != nullptr;
  });
  transitions_ += track.transitions;
  if (!track.flux) return kSectorNotFound;
  const TrackSector* boot = nullptr;
  for (const TrackSector& sector : track.sectors) {
    if (sector.cylinder == 0 && sector.head == 0 && sector.number == 1 && (boot == nullptr || sector.good))
      boot = &sector;
  }
  // A recording without a sync mark of IBM MFM anywhere on the track: a disk of another kind.
  if (boot == nullptr) return track.recorded && track.syncs == 0 ? kUnknownMedia : kSectorNotFound;
  if (!boot->good) return boot->dataFound ? kDataError : kSectorNotFound;

  geometry_.sizeCode = boot->sizeCode;
  geometry_.sectorSize = uint32_t{128} << boot->sizeCode;
  uint32_t highest = 1;
  for (const TrackSector& sector : track.sectors) {
    if (sector.cylinder == 0 && sector.head == 0 && sector.sizeCode == boot->sizeCode)
      highest = std::max<uint32_t>(highest, sector.number);
  }
  // The boot sector's geometry where the track holds as many sectors, else the track's own.
  uint32_t sectorSize = 0, perTrack = 0, heads = 0;
  if (BootGeometry(boot->data, sectorSize, perTrack, heads) && perTrack <= highest &&
      heads <= file_->Heads()) {
    geometry_.perTrack = perTrack;
    geometry_.heads = heads;
  } else {
    geometry_.perTrack = highest;
    geometry_.heads = file_->Heads();
  }
  DecodeRevolutions(image, track, [&](const DecodedTrack& each) { return Complete(each, 0, 0); });
  Keep(0, 0, std::move(track));
  return 0;
}

int FluxDisk::Track(uint32_t cylinder, uint32_t head, const DecodedTrack*& track) {
  if (const auto kept = tracks_.find(cylinder * 2 + head); kept != tracks_.end()) {
    track = &kept->second;
    return 0;
  }
  DecodedTrack decoded;
  if (const int code = Decode(cylinder * std::max<uint32_t>(step_, 1), cylinder, head, decoded); code != 0)
    return code;
  if (step_ == 0 && cylinder > 0) {
    // Every good ID naming half the drive's cylinder: a 40-track disk read in an 80-track drive.
    bool halves = false, own = false;
    for (const TrackSector& sector : decoded.sectors) {
      own = own || sector.cylinder == cylinder;
      halves = halves || sector.cylinder == cylinder / 2;
    }
    if (!own && halves) {
      DecodedTrack doubled;
      if (const int code = Decode(cylinder * 2, cylinder, head, doubled); code != 0) return code;
      if (Complete(doubled, cylinder, head) || !doubled.sectors.empty()) {
        step_ = 2;
        decoded = std::move(doubled);
      }
    } else if (own) {
      step_ = 1;
    }
  }
  track = &Keep(cylinder, head, std::move(decoded));
  return 0;
}

int FluxDisk::Read(uint64_t offset, uint8_t* into, size_t length) {
  if (!started_) {
    started_ = true;
    startCode_ = Start();
  }
  if (startCode_ != 0) return startCode_;
  const Geometry& g = geometry_;
  while (length > 0) {
    const uint64_t index = offset / g.sectorSize;
    const auto at = static_cast<size_t>(offset % g.sectorSize);
    const uint64_t cylinder = index / (uint64_t{g.perTrack} * g.heads);
    const auto head = static_cast<uint32_t>(index / g.perTrack % g.heads);
    const auto number = static_cast<uint32_t>(1 + index % g.perTrack);
    if (cylinder > kHighestCylinder || number > 255) return kSectorNotFound;
    const DecodedTrack* track = nullptr;
    if (const int code = Track(static_cast<uint32_t>(cylinder), head, track); code != 0) return code;
    const TrackSector* sector = track->Find(static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                                            static_cast<uint8_t>(number), g.sizeCode);
    if (sector == nullptr) return kSectorNotFound;
    if (!sector->good) return sector->dataFound ? kDataError : kSectorNotFound;
    const size_t part = std::min(length, g.sectorSize - at);
    std::memcpy(into, sector->data.data() + at, part);
    into += part;
    offset += part;
    length -= part;
  }
  return 0;
}

}  // namespace tagmora
