#include "platform/images/flux/flux_cells.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tagmora {
namespace {

// The histogram of interval lengths: 50 ns buckets up to 20 us, past the longest MFM interval
// of the slowest rate (four cells of 2 us, 8 us) with room for a slow drive.
constexpr double kBucketNs = 50;
constexpr size_t kBuckets = 400;
// A length that holds fewer than this share of the intervals is no cell length of the track.
constexpr double kLeastShare = 0.05;
// The loop's gains: how much of each transition's phase error moves the phase, and how much of it
// moves the cell width.
constexpr double kPhaseGain = 0.65;
constexpr double kWidthGain = 0.04;
constexpr double kWidthRange = 0.12;
constexpr uint32_t kLongestGap = 16;

}  // namespace

double MfmCellNs(std::span<const uint32_t> intervals, double tickNs) {
  if (intervals.empty() || !(tickNs > 0)) return 0;
  std::array<uint32_t, kBuckets> counts{};
  for (const uint32_t interval : intervals) {
    const double ns = interval * tickNs;
    if (ns < kBuckets * kBucketNs) ++counts[static_cast<size_t>(ns / kBucketNs)];
  }
  // The shortest peak that holds its share: three buckets together, so that a length lying on a
  // bucket's edge counts whole.
  const auto least = static_cast<uint32_t>(std::ceil(kLeastShare * static_cast<double>(intervals.size())));
  for (size_t bucket = 1; bucket + 1 < kBuckets; ++bucket) {
    const uint32_t around = counts[bucket - 1] + counts[bucket] + counts[bucket + 1];
    if (around < least || counts[bucket] < counts[bucket - 1] || counts[bucket] < counts[bucket + 1])
      continue;
    // The mean of the intervals within a sixth of the peak: the two-cell length.
    const double peak = (static_cast<double>(bucket) + 0.5) * kBucketNs;
    double sum = 0;
    size_t taken = 0;
    for (const uint32_t interval : intervals) {
      const double ns = interval * tickNs;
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
  cells.bytes.reserve(intervals.size() * 3 / 8 + 1);
  const double lowest = cellNs * (1 - kWidthRange), highest = cellNs * (1 + kWidthRange);
  double width = cellNs;
  double phase = 0;  // time since the middle of the last cell that held a transition
  for (const uint32_t interval : intervals) {
    phase += interval * tickNs;
    // A transition within half a cell of the last one belongs to the same cell.
    if (phase < width / 2) continue;
    const double elapsed = std::floor(phase / width + 0.5);
    if (elapsed > kLongestGap) {
      for (uint32_t n = 0; n < kLongestGap; ++n) cells.Push(false);
      cells.Push(true);
      width = cellNs;
      phase = 0;
      continue;
    }
    const auto count = static_cast<uint32_t>(elapsed);
    for (uint32_t n = 1; n < count; ++n) cells.Push(false);
    cells.Push(true);
    const double error = phase - elapsed * width;
    width = std::clamp(width + kWidthGain * error / elapsed, lowest, highest);
    phase = error * (1 - kPhaseGain);
  }
  return cells;
}

}  // namespace tagmora
