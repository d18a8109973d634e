#include "platform/images/flux/flux_disk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

// Decoded sectors kept at most (4 MB, more than any diskette): past it, the kept tracks go.
constexpr size_t kKeptBytes = size_t{4} * 1024 * 1024;
constexpr uint32_t kHighestCylinder = 255;
// The even tracks past cylinder 0 looked at, at most, for the IDs that tell the drive's step.
constexpr uint32_t kLastStepProbe = 8;

uint8_t SizeCode(uint32_t size) {
  return static_cast<uint8_t>(std::bit_width(size) - 8);
}

// Whether every sector found so far reads well: a revolution need not be read for the others.
bool AllGood(const DecodedTrack& track) {
  return !track.sectors.empty() &&
         std::all_of(track.sectors.begin(), track.sectors.end(), [](const TrackSector& s) { return s.good; });
}

// The IDs of the track of the disk's `cylinder` and `head`, as the geometry rule takes them.
TrackIds IdsOf(const DecodedTrack& track, uint32_t cylinder, uint32_t head) {
  TrackIds ids{cylinder, head, {}};
  for (const TrackSector& sector : track.sectors) {
    if (sector.cylinder == cylinder && sector.head == head)
      ids.sectors.push_back({sector.number, uint32_t{128} << sector.sizeCode});
  }
  return ids;
}

// The sectors of the volume a boot sector describes (its 16-bit count, or the 32-bit one when
// that is 0); 0 for none.
uint64_t VolumeSectors(const TrackSector* boot) {
  if (boot == nullptr || boot->data.size() < 36) return 0;
  const uint32_t small = Word(&boot->data[19]);
  return small != 0 ? small : Long(&boot->data[32]);
}

}  // namespace

int FluxDisk::Decode(uint32_t physical, uint32_t cylinder, uint32_t head, DecodedTrack& track) {
  track = DecodedTrack();
  const int code = source_->Decode(physical, head, track,
                                   [&](const DecodedTrack& each) { return Complete(each, cylinder, head); });
  transitions_ += track.transitions;
  return code;
}

bool FluxDisk::Complete(const DecodedTrack& track, uint32_t cylinder, uint32_t head) const {
  return HoldsTrack(track, geometry_, cylinder, head);
}

const DecodedTrack& FluxDisk::Keep(uint32_t cylinder, uint32_t head, DecodedTrack track) {
  if (keptBytes_ > kKeptBytes) {
    tracks_.clear();
    keptBytes_ = 0;
  }
  for (const TrackSector& sector : track.sectors) keptBytes_ += sector.data.size();
  track.DropFlux();  // no more of it is decoded
  return tracks_[cylinder * 2 + head] = std::move(track);
}

int CylinderZeroGeometry(const DecodedTrack& first, const DecodedTrack* second, DiskGeometry& geometry) {
  geometry = DiskGeometry();
  std::vector<TrackIds> ids{IdsOf(first, 0, 0)};
  if (second != nullptr) ids.push_back(IdsOf(*second, 0, 1));
  // A recording without a sync mark of IBM MFM anywhere on cylinder 0: a disk of another kind.
  // One of its tracks that shows IBM MFM makes it a PC disk whose boot track cannot be read.
  const auto mfm = [](const DecodedTrack* track) {
    return track != nullptr && (track->syncs != 0 || !track->sectors.empty());
  };
  const bool recorded = first.recorded || (second != nullptr && second->recorded);
  if (recorded && !mfm(&first) && !mfm(second)) return kUnknownMedia;
  if (!first.flux) return kSectorNotFound;
  const std::optional<SectorId> bootId = BootSectorId(ids);
  const TrackSector* boot =
      bootId ? first.Find(0, 0, static_cast<uint8_t>(bootId->number), SizeCode(bootId->size)) : nullptr;
  if (boot == nullptr) return kSectorNotFound;
  if (!boot->good) return boot->dataFound ? kDataError : kSectorNotFound;
  geometry = GeometryOf(ids, boot->data, kMostDisketteCylinders);
  if (geometry.sectorSize == 0 || geometry.perTrack == 0 || geometry.heads == 0) return kSectorNotFound;
  // Only cylinder 0 is known yet: a second head whose track there holds nothing readable (erased,
  // scratched) is still the disk's when the boot sector names it and the file holds its tracks.
  const std::vector<uint8_t>& block = boot->data;
  if (geometry.heads == 1 && second != nullptr && block.size() >= 28 &&
      Word(&block[11]) == geometry.sectorSize && Word(&block[26]) == 2)
    geometry.heads = 2;
  return 0;
}

bool HoldsTrack(const DecodedTrack& track, const DiskGeometry& geometry, uint32_t cylinder, uint32_t head) {
  for (uint32_t n = 0; n < geometry.perTrack; ++n) {
    const TrackSector* sector =
        track.Find(static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                   static_cast<uint8_t>(geometry.firstNumber + n), SizeCode(geometry.sectorSize));
    if (sector == nullptr || !sector->good) return false;
  }
  return true;
}

int FluxDisk::Start() {
  // Cylinder 0's tracks, each until every sector found on it reads well: where the boot sector
  // lies and how many sectors a track holds come from what they hold.
  const uint32_t heads = std::min<uint32_t>(source_->Heads(), 2);
  DecodedTrack tracks[2];
  const auto decode = [&](uint32_t head, const std::function<bool(const DecodedTrack&)>& done) {
    const size_t before = tracks[head].transitions;
    const int code = source_->Decode(0, head, tracks[head], done);
    transitions_ += tracks[head].transitions - before;
    return code;
  };
  for (uint32_t head = 0; head < heads; ++head) {
    if (const int code = decode(head, AllGood); code != 0) return code;
  }
  if (const int code = CylinderZeroGeometry(tracks[0], heads == 2 ? &tracks[1] : nullptr, geometry_);
      code != 0)
    return code;
  for (uint32_t head = 0; head < heads; ++head) {
    if (const int code = decode(head, [&](const DecodedTrack& each) { return Complete(each, 0, head); });
        code != 0)
      return code;
    Keep(0, head, std::move(tracks[head]));
  }
  volumeSectors_ = VolumeSectors(
      tracks_[0].Find(0, 0, static_cast<uint8_t>(geometry_.firstNumber), SizeCode(geometry_.sectorSize)));
  return 0;
}

void FluxDisk::DecideStep(uint32_t head) {
  step_ = 1;
  // A volume that needs more cylinders than a 40-track disk has is read a track a cylinder.
  if (volumeSectors_ > uint64_t{kMostDisketteCylinders / 2} * geometry_.perTrack * geometry_.heads) return;
  const uint32_t heads = std::min<uint32_t>(source_->Heads(), 2);
  for (uint32_t physical = 2; physical <= kLastStepProbe; physical += 2) {
    for (uint32_t n = 0; n < heads; ++n) {
      const uint32_t h = (head + n) % heads;
      DecodedTrack decoded;
      const int code = source_->Decode(physical, h, decoded, [&](const DecodedTrack& each) {
        return HoldsTrack(each, geometry_, physical, h) || HoldsTrack(each, geometry_, physical / 2, h);
      });
      transitions_ += decoded.transitions;
      if (code != 0) continue;  // a damaged track tells nothing
      const auto naming = [&](uint32_t cylinder) {
        return std::ranges::count_if(decoded.sectors,
                                     [&](const TrackSector& s) { return s.cylinder == cylinder; });
      };
      const auto own = naming(physical), halves = naming(physical / 2);
      if (own == halves) continue;
      step_ = own > halves ? 1 : 2;
      Keep(physical / step_, h, std::move(decoded));
      return;
    }
  }
}

int FluxDisk::Track(uint32_t cylinder, uint32_t head, const DecodedTrack*& track) {
  if (step_ == 0 && cylinder > 0) DecideStep(head);
  if (const auto kept = tracks_.find(cylinder * 2 + head); kept != tracks_.end()) {
    track = &kept->second;
    return 0;
  }
  DecodedTrack decoded;
  if (const int code = Decode(cylinder * std::max<uint32_t>(step_, 1), cylinder, head, decoded); code != 0)
    return code;
  track = &Keep(cylinder, head, std::move(decoded));
  return 0;
}

std::string FluxDisk::Problem(int code) const {
  if (code == kUnknownMedia)
    return "not a PC disk (its flux holds no IBM MFM sector: an FM, GCR or Amiga disk)";
  if (code == kSectorNotFound) return "sector not found (a track without flux or without the sector)";
  return "";
}

int FluxDisk::Read(uint64_t offset, uint8_t* into, size_t length) {
  if (!started_) {
    started_ = true;
    startCode_ = Start();
  }
  if (startCode_ != 0) return startCode_;
  const DiskGeometry& g = geometry_;
  while (length > 0) {
    const uint64_t index = offset / g.sectorSize;
    const auto at = static_cast<size_t>(offset % g.sectorSize);
    const uint64_t cylinder = index / (uint64_t{g.perTrack} * g.heads);
    const auto head = static_cast<uint32_t>(index / g.perTrack % g.heads);
    const auto number = static_cast<uint32_t>(g.firstNumber + index % g.perTrack);
    if (cylinder > kHighestCylinder || number > 255) return kSectorNotFound;
    const DecodedTrack* track = nullptr;
    if (const int code = Track(static_cast<uint32_t>(cylinder), head, track); code != 0) return code;
    const TrackSector* sector = track->Find(static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                                            static_cast<uint8_t>(number), SizeCode(g.sectorSize));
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
