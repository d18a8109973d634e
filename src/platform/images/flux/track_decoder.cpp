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

void AddRevolution(DecodedTrack& track, const Revolution& revolution) {
  if (revolution.intervals.empty() && revolution.cells.count == 0) return;
  track.flux = true;
  const bool flux = !revolution.intervals.empty();
  const CellStream cells = CellsOf(revolution);
  // A flux's cells hold a transition for each interval the data separator kept.
  size_t ones = 0;
  if (flux) {
    ones = cells.count == 0 ? 0 : revolution.intervals.size();
  } else {
    for (const uint8_t byte : cells.bytes) ones += static_cast<size_t>(std::popcount(byte));
  }
  track.transitions += flux ? revolution.intervals.size() : ones;
  track.recorded = track.recorded || ones >= kLeastRecording;
  MfmPass pass = ReadMfmPass(cells);
  track.silent = pass.syncs == 0 ? track.silent + 1 : 0;
  AddPass(track, std::move(pass));
}

int DecodeRevolutions(TrackFile& file, uint32_t cylinder, uint32_t head, DecodedTrack& track,
                      const std::function<bool(const DecodedTrack&)>& done) {
  if (done(track)) return 0;
  size_t count = 0;
  if (const int code = file.Revolutions(cylinder, head, count); code != 0) return code;
  Revolution revolution;
  constexpr size_t kSilentRevolutions = 2;
  while (track.decoded < count && track.silent < kSilentRevolutions && !done(track)) {
    if (const int code = file.ReadRevolution(cylinder, head, track.decoded++, revolution); code != 0)
      return code;
    AddRevolution(track, revolution);
  }
  return 0;
}

}  // namespace tagmora
