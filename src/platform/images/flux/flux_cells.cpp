#include "platform/images/flux/flux_cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tagmora {
namespace {

// The histogram of interval lengths: 50 ns buckets up to 20 us, past the longest MFM interval
// of the slowest rate (four cells of 2 us, 8 us) with room for a slow drive.
constexpr double kBucketNs = 50;
constexpr size_t kBuckets = 400;
// Intervals looked at, at most, spread over the revolution.
constexpr size_t kSamples = 16384;
// A length that holds fewer than this share of the intervals is no cell length of the track.
constexpr double kLeastShare = 0.05;
// The loop's gains: how much of each transition's phase error moves the phase, and how much of it
// moves the cell width.
constexpr double kPhaseGain = 0.65;
constexpr double kWidthGain = 0.04;
constexpr double kWidthRange = 0.12;
constexpr unsigned kLongestGap = 16;

}  // namespace

double MfmCellNs(std::span<const uint32_t> intervals, double tickNs) {
  if (intervals.empty() || !(tickNs > 0)) return 0;
  // Intervals spread over the whole revolution tell the width as well as all of them do, and a
  // stretch damaged in one place cannot sway them.
  const size_t step = std::max<size_t>(1, intervals.size() / kSamples);
  const double bucketsATick = tickNs / kBucketNs;
  std::array<uint32_t, kBuckets> counts{};
  size_t sampled = 0;
  for (size_t n = 0; n < intervals.size(); n += step, ++sampled) {
    const double bucket = intervals[n] * bucketsATick;
    if (bucket < kBuckets) ++counts[static_cast<size_t>(bucket)];
  }
  // The shortest peak that holds its share: three buckets together, so that a length lying on a
  // bucket's edge counts whole.
  const auto least = static_cast<uint32_t>(std::ceil(kLeastShare * static_cast<double>(sampled)));
  for (size_t bucket = 1; bucket + 1 < kBuckets; ++bucket) {
    const uint32_t around = counts[bucket - 1] + counts[bucket] + counts[bucket + 1];
    if (around < least || counts[bucket] < counts[bucket - 1] || counts[bucket] < counts[bucket + 1])
      continue;
    // The mean of the intervals within a sixth of the peak: the two-cell length.
    const double peak = (static_cast<double>(bucket) + 0.5) * kBucketNs;
    double sum = 0;
    size_t taken = 0;
    for (size_t n = 0; n < intervals.size(); n += step) {
      const double ns = intervals[n] * tickNs;
      if (std::abs(ns - peak) <= peak / 6) {
        sum += ns;
        ++taken;
      }
    }
    return taken == 0 ? 0 : sum / static_cast<double>(taken) / 2;
  }
  return 0;
}

CellStream FluxCells(std::span<const uint32_t> intervals, double tickNs, double cellNs) {
  CellStream cells;
  if (!(cellNs > 0) || !(tickNs > 0)) return cells;
  // MFM's intervals are two to four cells; a gap's run of empty cells may need more room.
  cells.bytes.resize(intervals.size() / 2 + 64);
  size_t out = 0;
  // 1 / n for the n cells since the last transition: the width moves by the error a cell.
  std::array<double, kLongestGap + 2> share{};
  for (size_t n = 1; n < share.size(); ++n) share[n] = kWidthGain / static_cast<double>(n);
  const double lowest = cellNs * (1 - kWidthRange), highest = cellNs * (1 + kWidthRange);
  double width = cellNs;
  double phase = 0;  // time since the middle of the last cell that held a transition
  // Cells are gathered in a word, the newest in its lowest bit, and go out a byte at a time.
  uint64_t word = 0;
  unsigned held = 0;
  size_t count = 0;
  for (const uint32_t interval : intervals) {
    phase += interval * tickNs;
    // A transition within half a cell of the last one belongs to the same cell.
    if (phase < width / 2) continue;
    unsigned elapsed = 1;
    if (phase >= (kLongestGap + 0.5) * width) {
      // An erased stretch: its cells, then a loop started afresh.
      elapsed = kLongestGap + 1;
      width = cellNs;
      phase = 0;
    } else {
      phase -= width;
      while (phase >= width / 2) {
        phase -= width;
        ++elapsed;
      }
      // `phase` is now the transition's distance from the middle of its cell.
      width = std::clamp(width + share[elapsed] * phase, lowest, highest);
      phase *= 1 - kPhaseGain;
    }
    word = word << elapsed | 1u;
    held += elapsed;
    count += elapsed;
    if (out + 4 > cells.bytes.size()) cells.bytes.resize(cells.bytes.size() * 2);
    while (held >= 8) {
      held -= 8;
      cells.bytes[out++] = static_cast<uint8_t>(word >> held);
    }
  }
  if (held > 0) cells.bytes[out++] = static_cast<uint8_t>(word << (8 - held));
  cells.bytes.resize(out);
  cells.count = count;
  return cells;
}

}  // namespace tagmora
