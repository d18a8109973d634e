#include "platform/images/flux/track_decoder.h"

#include <bit>

#include "platform/images/flux/flux_cells.h"

namespace tagmora {
namespace {

bool HasId(const TrackSector& sector, uint8_t cylinder, uint8_t head, uint8_t number, uint8_t sizeCode) {
  return sector.cylinder == cylinder && sector.head == head && sector.number == number &&
         sector.sizeCode == sizeCode;
}

}  // namespace

const TrackSector* DecodedTrack::Find(uint8_t cylinder, uint8_t head, uint8_t number,
                                      uint8_t sizeCode) const {
  for (const TrackSector& sector : sectors) {
    if (HasId(sector, cylinder, head, number, sizeCode)) return &sector;
  }
  return nullptr;
}

CellStream CellsOf(const Revolution& revolution) {
  if (revolution.intervals.empty()) return revolution.cells;
  const double cellNs = MfmCellNs(revolution.intervals, revolution.tickNs);
  if (cellNs == 0) return {};
  return FluxCells(revolution.intervals, revolution.tickNs, cellNs);
}

void AddPass(DecodedTrack& track, MfmPass pass) {
  track.syncs += pass.syncs;
  for (SectorRead& read : pass.sectors) {
    TrackSector* sector = nullptr;
    for (TrackSector& each : track.sectors) {
      if (HasId(each, read.cylinder, read.head, read.number, read.sizeCode)) sector = &each;
    }
    if (sector == nullptr) {
      if (track.sectors.size() == kMostTrackSectors) continue;
      sector = &track.sectors.emplace_back();
      sector->cylinder = read.cylinder;
      sector->head = read.head;
      sector->number = read.number;
      sector->sizeCode = read.sizeCode;
    }
    sector->dataFound = sector->dataFound || read.dataFound;
    if (!sector->good && read.dataGood) {
      sector->good = true;
      sector->data = std::move(read.data);
    }
  }
}

void DecodeRevolutions(const TrackImage& image, DecodedTrack& track,
                       const std::function<bool(const DecodedTrack&)>& done) {
  while (track.decoded < image.revolutions.size() && !done(track)) {
    const Revolution& revolution = image.revolutions[track.decoded++];
    if (revolution.intervals.empty() && revolution.cells.count == 0) continue;
    track.flux = true;
    track.transitions += revolution.intervals.size();
    const CellStream cells = CellsOf(revolution);
    size_t ones = 0;
    for (size_t n = 0; n < cells.bytes.size() && ones < kLeastRecording; ++n)
      ones += std::popcount(cells.bytes[n]);
    track.recorded = track.recorded || ones >= kLeastRecording;
    AddPass(track, ReadMfmPass(cells));
  }
}

}  // namespace tagmora
