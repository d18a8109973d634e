#include "platform/images/flux/track_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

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

namespace {

// How a pass of flux ended: the intervals at its end that the next pass should begin with, and
// whether the end cut a sector short.
struct PassEnd {
  size_t tail = 0;
  bool cut = false;
};

// Counts a pass over the whole track: one more, and one more in a row that found no sector, or
// none in a row.
void CountPass(DecodedTrack& track, const MfmPass& read) {
  ++track.passes;
  track.silent = read.sectors.empty() ? track.silent + 1 : 0;
}

// The cells of `flux` (ticks of `tickNs`) and the sectors in them, counted in the track's flux.
struct FluxRead {
  CellStream cells;
  MfmPass pass;
};
// The cell of transition `number` (from 0) of `cells`, or their count.
size_t CellOfTransition(const CellStream& cells, size_t number) {
  size_t byte = 0;
  for (; byte < cells.bytes.size(); ++byte) {
    const auto ones = static_cast<size_t>(std::popcount(cells.bytes[byte]));
    if (ones > number) break;
    number -= ones;
  }
  for (size_t at = byte * 8; at < cells.count; ++at) {
    if (cells.Cell(at) != 0 && number-- == 0) return at;
  }
  return cells.count;
}

// `seam`: the flux's interval whose length was guessed (SIZE_MAX: none): the reads are checked
// for MFM's clock bits, but for the cells between the transitions before and after it.
FluxRead ReadFlux(DecodedTrack& track, std::span<const uint32_t> flux, double tickNs,
                  size_t seam = SIZE_MAX) {
  const double cellNs = MfmCellNs(flux, tickNs);
  FluxRead read{cellNs == 0 ? CellStream() : FluxCells(flux, tickNs, cellNs), {}};
  // A flux's cells hold a transition for each interval the data separator kept.
  const size_t ones = read.cells.count == 0 ? 0 : flux.size();
  track.transitions += flux.size();
  track.recorded = track.recorded || ones >= kLeastRecording;
  ClockCheck clocks;
  if (seam != SIZE_MAX && seam > 0)
    clocks = {true, CellOfTransition(read.cells, seam - 1) + 1, CellOfTransition(read.cells, seam)};
  read.pass = ReadMfmPass(read.cells, clocks);
  return read;
}

// Decodes `flux` (ticks of `tickNs`) as one pass over the track; `counted` passes count towards
// the track's passes.
PassEnd DecodeFlux(DecodedTrack& track, std::span<const uint32_t> flux, double tickNs, bool counted) {
  FluxRead decoded = ReadFlux(track, flux, tickNs);
  const CellStream& cells = decoded.cells;
  MfmPass& read = decoded.pass;
  if (counted) CountPass(track, read);
  // About one interval for each transition in the cells from where the next pass should begin,
  // and some to spare for those the data separator merged.
  size_t after = 0;
  for (size_t at = read.resumeAt; at < cells.count; ++at) after += cells.Cell(at);
  const PassEnd end{std::min(flux.size(), after + after / 8 + 16), read.cut};
  AddPass(track, std::move(read));
  return end;
}

// The intervals of a revolution's start that hold the rest of a sector the seam before it cuts:
// half its cells, as MFM's intervals are two cells or more, for the largest sector found.
size_t SeamFlux(const DecodedTrack& track) {
  uint8_t sizeCode = 2;
  for (const TrackSector& sector : track.sectors) sizeCode = std::max(sizeCode, sector.sizeCode);
  return ((size_t{128} << sizeCode) + 128) * 16 / 2;
}

bool ReadAlike(const SectorRead& one, const SectorRead& other) {
  return one.cylinder == other.cylinder && one.head == other.head && one.number == other.number &&
         one.sizeCode == other.sizeCode && one.dataGood == other.dataGood && one.data == other.data;
}

// Adds the passes over a seam read with its first interval at each length it may have had. A
// wrong length shifts every cell after the seam, so what a guess reads across it is held to more
// than its CRC (which a shifted field passes once in 65,536): its cells must keep MFM's clock
// bits (but within the seam, where a clock's transition may have been lost with the time), and
// no other guess may read anything across the seam that checks as well (a shift by a
// whole data bit breaks no clock rule). The sectors that lie wholly before or after the seam read
// alike in every guess.
void AddGuesses(DecodedTrack& track, std::vector<MfmPass> guesses) {
  for (MfmPass& guess : guesses) {
    std::erase_if(guess.sectors, [](const SectorRead& read) { return !read.idClocksKept; });
    for (SectorRead& read : guess.sectors) {
      if (read.dataGood && !read.dataClocksKept) {
        read.dataGood = false;
        read.data.clear();
      }
    }
  }
  // The good reads of each guess that some other guess did not read alike.
  std::vector<std::vector<size_t>> own(guesses.size());
  size_t reading = 0;
  for (size_t g = 0; g < guesses.size(); ++g) {
    for (size_t n = 0; n < guesses[g].sectors.size(); ++n) {
      const SectorRead& read = guesses[g].sectors[n];
      if (!read.dataGood) continue;
      for (size_t other = 0; other < guesses.size(); ++other) {
        if (other == g || std::ranges::any_of(guesses[other].sectors,
                                              [&](const SectorRead& each) { return ReadAlike(read, each); }))
          continue;
        own[g].push_back(n);
        break;
      }
    }
    reading += own[g].empty() ? 0 : 1;
  }
  for (size_t g = 0; g < guesses.size(); ++g) {
    if (reading > 1) {
      for (const size_t n : own[g]) {
        guesses[g].sectors[n].dataGood = false;
        guesses[g].sectors[n].data.clear();
      }
    }
    AddPass(track, std::move(guesses[g]));
  }
}

// Passes over the seam between the revolution `tail` ended (in the middle of a sector) and `next`
// (ticks of `tickNs`), whose start goes on from it. Unless `asRecorded` is false (a pass of `next`
// tried that already) they are read as they are; then for a capture that kept no time across the
// seam, where the first interval of `next` lacks the time from the last transition before it to
// the seam, with that interval as each longer length of IBM MFM's intervals (two to four cells)
// that it may have been, over the tail and the start of `next` that ends the sector.
void SeamPasses(DecodedTrack& track, const std::vector<uint32_t>& tail, std::span<const uint32_t> next,
                double tickNs, bool asRecorded, const std::function<bool(const DecodedTrack&)>& done) {
  std::vector<uint32_t> window = tail;
  const std::span<const uint32_t> rest = next.first(std::min(SeamFlux(track), next.size()));
  window.insert(window.end(), rest.begin(), rest.end());
  if (window.size() == tail.size()) return;
  const double cellNs = MfmCellNs(window, tickNs);
  if (cellNs == 0) return;
  if (asRecorded) {
    static_cast<void>(DecodeFlux(track, window, tickNs, false));
    if (done(track)) return;
  }
  const double recorded = window[tail.size()] * tickNs / cellNs;
  std::vector<MfmPass> guesses;
  for (const int cells : {2, 3, 4}) {
    // As recorded it was tried; and it is never longer than it was.
    if (cells == std::lround(recorded) || cells < recorded - 0.5) continue;
    window[tail.size()] = static_cast<uint32_t>(std::lround(cells * cellNs / tickNs));
    guesses.push_back(ReadFlux(track, window, tickNs, tail.size()).pass);
  }
  AddGuesses(track, std::move(guesses));
}

}  // namespace

void AddRevolution(DecodedTrack& track, const Revolution& revolution) {
  if (revolution.intervals.empty()) {
    track.resume = 0;
    track.tail.clear();
    if (revolution.cells.count == 0) return;
    track.flux = true;
    size_t ones = 0;
    for (const uint8_t byte : revolution.cells.bytes) ones += static_cast<size_t>(std::popcount(byte));
    track.transitions += ones;
    track.recorded = track.recorded || ones >= kLeastRecording;
    MfmPass pass = ReadMfmPass(revolution.cells);
    CountPass(track, pass);
    AddPass(track, std::move(pass));
    return;
  }
  track.flux = true;
  // This pass's flux: the tail the last one left, then this revolution's from where it was left,
  // for kLongestPassNs and kMostPassFlux at most.
  const std::span<const uint32_t> intervals(revolution.intervals);
  const size_t from = std::min(track.resume, intervals.size());
  const auto mostTicks = static_cast<uint64_t>(kLongestPassNs / revolution.tickNs);
  const size_t last = std::min(intervals.size(), from + kMostPassFlux);
  uint64_t ticks = 0;
  size_t to = from;
  while (to < last && ticks <= mostTicks) ticks += intervals[to++];
  track.resume = to < intervals.size() ? to : 0;
  std::span<const uint32_t> pass = intervals.subspan(from, to - from);
  std::vector<uint32_t> joined;
  if (!track.tail.empty() && track.tailTickNs == revolution.tickNs) {
    joined = std::move(track.tail);
    joined.insert(joined.end(), pass.begin(), pass.end());
    pass = joined;
  }
  const PassEnd end = DecodeFlux(track, pass, revolution.tickNs, true);
  // The next pass goes on from this one within the revolution, and across its end from a sector
  // it cut.
  track.tail.clear();
  if (track.resume != 0 || end.cut) {
    track.tail.assign(pass.end() - static_cast<std::ptrdiff_t>(end.tail), pass.end());
    track.tailTickNs = revolution.tickNs;
  }
}

int DecodeRevolutions(TrackFile& file, uint32_t cylinder, uint32_t head, DecodedTrack& track,
                      const std::function<bool(const DecodedTrack&)>& done) {
  if (done(track)) return 0;
  size_t count = 0;
  if (const int code = file.Revolutions(cylinder, head, count); code != 0) return code;
  Revolution revolution;
  bool held = false;  // `revolution` is the one decoding goes on in
  constexpr size_t kSilentPasses = 2;
  while (track.silent < kSilentPasses && track.passes < kMostPasses && !done(track)) {
    bool first = false;  // the first pass of the file's first revolution
    if (track.resume == 0 || !held) {
      if (track.resume == 0 && track.decoded >= count) break;
      const size_t number = track.resume == 0 ? track.decoded++ : track.decoded - 1;
      if (const int code = file.ReadRevolution(cylinder, head, number, revolution); code != 0) return code;
      held = true;
      first = number == 0 && track.resume == 0;
    }
    // A revolution that begins in the middle of a sector the one before it ended in.
    const bool seam = track.resume == 0 && !track.tail.empty() && track.tailTickNs == revolution.tickNs;
    std::vector<uint32_t> tail = seam ? track.tail : std::vector<uint32_t>();
    AddRevolution(track, revolution);
    if (first) {
      // Kept, as a file read front to back cannot give it again.
      const std::span<const uint32_t> start(revolution.intervals);
      track.opening.assign(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(SeamFlux(track), start.size())));
      track.openingTickNs = revolution.tickNs;
    }
    if (seam && !done(track)) SeamPasses(track, tail, revolution.intervals, revolution.tickNs, false, done);
  }
  // The last revolution ended in the middle of a sector: the first begins one turn later, at the
  // same place on the disk, with the rest of it (a capture of one revolution, not begun at the
  // index, has no other).
  if (track.resume == 0 && track.decoded >= count && !track.tail.empty() && !track.wrapped && !done(track) &&
      track.openingTickNs == track.tailTickNs) {
    track.wrapped = true;
    SeamPasses(track, track.tail, track.opening, track.openingTickNs, true, done);
  }
  return 0;
}

}  // namespace tagmora
