/*
 * Derives a diskette's layout from the sector IDs found on its tracks, and turns an ID into its
 * place in that layout. BootSectorId and GeometryOf both settle first on one sector size and
 * reduce each track to the set of numbers it holds in that size, so they agree on the first
 * number. Votes among those sets then give the sectors a track. The boot sector can replace that
 * count and the heads, provided the tracks bear it out; the cylinders are counted last, from the
 * result.
 */
#include "platform/images/disk_geometry.h"

#include <algorithm>
#include <bitset>
#include <map>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

constexpr uint32_t kNumbers = 256;  // a sector ID's number is one byte
constexpr size_t kParameterBlockEnd = 28;

// The numbers of a track's sectors of one size.
using Numbers = std::bitset<kNumbers>;

// The size whose sectors hold the most bytes (the larger of two that hold as many).
uint32_t CommonSize(std::span<const TrackIds> tracks) {
  std::map<uint32_t, uint64_t> bytesBySize;
  for (const TrackIds& track : tracks) {
    // Weighed by bytes, not by sectors: ten of 128 bytes (1280) lose to three of 512 (1536).
    for (const SectorId& id : track.sectors) bytesBySize[id.size] += id.size;
  }
  uint32_t size = 0;
  uint64_t most = 0;
  for (const auto& [each, bytes] : bytesBySize) {
    // The map runs from small to large, so >= gives a tie to the larger size.
    if (bytes >= most) {
      size = each;
      most = bytes;
    }
  }
  return size;
}

Numbers NumbersOf(const TrackIds& track, uint32_t size) {
  Numbers numbers;
  for (const SectorId& id : track.sectors) {
    // A duplicate ID sets the same bit again and counts once; the bound matters because set()
    // throws past the last bit.
    if (id.size == size && id.number < kNumbers) numbers.set(id.number);
  }
  return numbers;
}

// The value most often counted (on a tie, the lower, or with `higher` the higher).
uint32_t MostCommon(const std::map<uint32_t, uint32_t>& counts, bool higher) {
  uint32_t value = 0, most = 0;
  for (const auto& [each, count] : counts) {
    if (count > most || (higher && count == most)) {
      value = each;
      most = count;
    }
  }
  return value;
}

// How many numbers from `first` on the track holds without a gap.
uint32_t RunFrom(const Numbers& numbers, uint32_t first) {
  uint32_t count = 0;
  while (first + count < kNumbers && numbers.test(first + count)) ++count;
  return count;
}

// `first + count` must not pass 256, where test() throws; counts taken from CommonRun, or below
// it, keep to that.
bool HoldsAny(const Numbers& numbers, uint32_t first, uint32_t count) {
  for (uint32_t n = first; n < first + count; ++n) {
    if (numbers.test(n)) return true;
  }
  return false;
}

struct Track {
  uint32_t cylinder, head;
  Numbers numbers;  // of the disk's sector size
};

// Each track kept has at least one number, which FirstNumber's search relies on to end.
std::vector<Track> TracksOfSize(std::span<const TrackIds> tracks, uint32_t size) {
  std::vector<Track> kept;
  for (const TrackIds& track : tracks) {
    const Numbers numbers = NumbersOf(track, size);
    if (numbers.any() && track.head < 2) kept.push_back({track.cylinder, track.head, numbers});
  }
  return kept;
}

uint32_t FirstNumber(const std::vector<Track>& tracks) {
  std::map<uint32_t, uint32_t> lowest;
  for (const Track& track : tracks) {
    uint32_t n = 0;
    while (!track.numbers.test(n)) ++n;
    ++lowest[n];
  }
  return MostCommon(lowest, false);
}

// Tracks without `first` have no vote. A tie goes to the longer run, as a missing ID can only
// shorten one: runs of 9, 9, 4 and 4 give 9.
uint32_t CommonRun(const std::vector<Track>& tracks, uint32_t first) {
  std::map<uint32_t, uint32_t> runs;
  for (const Track& track : tracks) {
    if (const uint32_t run = RunFrom(track.numbers, first); run > 0) ++runs[run];
  }
  return MostCommon(runs, true);
}

bool SecondHeadHolds(const std::vector<Track>& tracks, uint32_t first, uint32_t count) {
  return std::any_of(tracks.begin(), tracks.end(), [&](const Track& track) {
    return track.head == 1 && HoldsAny(track.numbers, first, count);
  });
}

// How many cylinders run to the last whose tracks hold a sector of `count` numbers from `first`
// on a head below `heads`.
uint32_t CylindersHolding(const std::vector<Track>& tracks, uint32_t first, uint32_t count, uint32_t heads) {
  uint32_t cylinders = 0;
  for (const Track& track : tracks) {
    // Cylinders between that hold nothing still count: tracks on 0 and 39 alone give 40.
    if (track.head < heads && HoldsAny(track.numbers, first, count) && track.cylinder >= cylinders)
      cylinders = track.cylinder + 1;
  }
  return cylinders;
}

}  // namespace

std::optional<uint64_t> DiskGeometry::IndexOf(uint32_t cylinder, uint32_t head, SectorId id) const {
  // The test against `firstNumber` must precede the subtraction, which would wrap round below it.
  if (id.size != sectorSize || cylinder >= cylinders || head >= heads || id.number < firstNumber ||
      id.number - firstNumber >= perTrack) {
    return std::nullopt;
  }
  // With 2 heads and 9 sectors from number 1, cylinder 1, head 0, number 3 gives (1 * 2 + 0) * 9 +
  // 2 = 20.
  return (uint64_t{cylinder} * heads + head) * perTrack + (id.number - firstNumber);
}

std::optional<SectorId> BootSectorId(std::span<const TrackIds> tracks) {
  const uint32_t size = CommonSize(tracks);
  const std::vector<Track> kept = TracksOfSize(tracks, size);
  if (kept.empty()) return std::nullopt;
  return SectorId{FirstNumber(kept), size};
}

DiskGeometry GeometryOf(std::span<const TrackIds> tracks, std::span<const uint8_t> boot, uint32_t cylinders) {
  DiskGeometry geometry;
  const uint32_t size = CommonSize(tracks);
  const std::vector<Track> kept = TracksOfSize(tracks, size);
  if (kept.empty()) return geometry;
  geometry.sectorSize = size;
  geometry.firstNumber = FirstNumber(kept);
  const uint32_t common = CommonRun(kept, geometry.firstNumber);
  geometry.perTrack = common;
  geometry.heads = SecondHeadHolds(kept, geometry.firstNumber, common) ? 2 : 1;
  if (boot.size() >= kParameterBlockEnd && Word(&boot[11]) == size) {
    const uint32_t perTrack = Word(&boot[24]), heads = Word(&boot[26]);
    const uint32_t small = Word(&boot[19]);
    const uint64_t volume = small != 0 ? small : Long(&boot[32]);
    // Fewer sectors than the tracks commonly hold are accepted, more are not: 8 passes on tracks
    // of 9, 10 does not.
    const bool held = perTrack >= 1 && perTrack <= common &&
                      (heads == 1 || (heads == 2 && SecondHeadHolds(kept, geometry.firstNumber, perTrack)));
    if (held) {
      const uint32_t onDisk =
          cylinders != 0 ? cylinders : CylindersHolding(kept, geometry.firstNumber, perTrack, heads);
      // With 40 cylinders, 2 heads and 9 sectors, a volume of 720 fits; one of 1440 leaves the
      // tracks' own counts in force.
      if (volume != 0 && volume <= uint64_t{onDisk} * heads * perTrack) {
        geometry.perTrack = perTrack;
        geometry.heads = heads;
      }
    }
  }
  // Counted from the tracks even when `cylinders` was given, which serves only as the bound for
  // the volume.
  geometry.cylinders = CylindersHolding(kept, geometry.firstNumber, geometry.perTrack, geometry.heads);
  return geometry;
}

}  // namespace tagmora
