#include "platform/images/flux/kryoflux_stream.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

constexpr uint8_t kHighestFlux2 = 0x07;
constexpr uint8_t kNop1 = 0x08;
constexpr uint8_t kNop3 = 0x0A;
constexpr uint8_t kOverflow = 0x0B;
constexpr uint8_t kFlux3 = 0x0C;
constexpr uint8_t kOutOfBand = 0x0D;

constexpr uint8_t kStreamInfo = 1;
constexpr uint8_t kIndex = 2;
constexpr uint8_t kStreamEnd = 3;
constexpr uint8_t kInfo = 4;
constexpr uint8_t kEndOfFile = 0x0D;
// A first block longer than this is no stream file's (its info text is a line of a few words).
constexpr size_t kLongestFirstBlock = 1024;

// The most flux kept of a stream: ten turns of a high-density track, more than a track's decoding
// ever takes (a stream made of nothing but the shortest flux holds 4 Mi).
constexpr size_t kMostKeptFlux = size_t{1} << 20;

// A revolution lasts longer than this in any drive (a 360 rpm turn is 166.7 ms).
constexpr double kShortestRevolutionNs = 100e6;

// The board's sample clock unless its info block says otherwise: 18.432 MHz x 73 / 14 / 4.
constexpr double kSampleClockHz = 18432000.0 * 73 / 14 / 4;

// The sample clock an info block's text names ("sck=24027428.5714285"), or 0.
double SampleClock(std::span<const uint8_t> text) {
  const std::string_view words(reinterpret_cast<const char*>(text.data()), text.size());
  const size_t at = words.find("sck=");
  if (at == std::string_view::npos) return 0;
  double hz = 0;
  std::from_chars(words.data() + at + 4, words.data() + words.size(), hz);
  return hz >= 1e6 && hz <= 1e9 ? hz : 0;
}

struct Walked {
  std::vector<uint64_t> indexes;  // stream positions of the index pulses
  double clockHz = kSampleClockHz;
};

// Walks the stream's codes, handing on each flux (its ticks, and the stream position of its first
// code byte) to `flux`, until it returns false. False for a damaged stream (of what was walked).
template <typename Flux>
bool Walk(std::span<const uint8_t> stream, Walked& walked, const Flux& flux) {
  uint64_t position = 0, carry = 0;
  size_t at = 0;
  uint64_t start = 0;  // of the flux being read, with its overflows
  bool started = false;
  bool more = true;
  const auto add = [&](uint32_t value, size_t bytes) {
    more = flux(static_cast<uint32_t>(std::min<uint64_t>(carry + value, UINT32_MAX)),
                started ? start : position);
    carry = 0;
    started = false;
    position += bytes;
    at += bytes;
  };
  while (more && at < stream.size()) {
    const uint8_t code = stream[at];
    const size_t left = stream.size() - at;
    if (code <= kHighestFlux2) {
      if (left < 2) return false;
      add(uint32_t{code} << 8 | stream[at + 1], 2);
    } else if (code >= kNop1 && code <= kNop3) {
      const size_t bytes = code - kNop1 + 1u;
      if (left < bytes) return false;
      position += bytes;
      at += bytes;
    } else if (code == kOverflow) {
      if (!started) start = position;
      started = true;
      carry = std::min<uint64_t>(carry + 0x10000, UINT32_MAX);
      ++position;
      ++at;
    } else if (code == kFlux3) {
      if (left < 3) return false;
      add(uint32_t{stream[at + 1]} << 8 | stream[at + 2], 3);
    } else if (code == kOutOfBand) {
      if (left < 2) return false;
      const uint8_t type = stream[at + 1];
      if (type == kEndOfFile) break;
      if (left < 4) return false;
      const size_t length = Word(stream.data() + at + 2);
      if (length > left - 4) return false;
      const std::span<const uint8_t> block = stream.subspan(at + 4, length);
      if (type == kIndex || type == kStreamInfo || type == kStreamEnd) {
        if (block.size() < 4) return false;
        const uint32_t named = Long(block.data());
        if (type == kIndex) walked.indexes.push_back(named);
        // Stream info and end say where the stream is: a lost or made-up block shows there.
        if (type != kIndex && named != (position & 0xFFFFFFFFu)) return false;
      } else if (type == kInfo) {
        if (const double hz = SampleClock(block); hz != 0) walked.clockHz = hz;
      }
      at += 4 + length;
    } else {
      add(code, 1);
    }
  }
  return true;
}

}  // namespace

bool IsKryoFluxStream(std::span<const uint8_t> start) {
  return start.size() >= 4 && start[0] == kOutOfBand && start[1] >= kStreamInfo && start[1] <= kInfo &&
         Word(start.data() + 2) <= kLongestFirstBlock;
}

int ReadKryoFluxStream(std::span<const uint8_t> stream, TrackImage& track) {
  track = TrackImage();
  if (stream.size() > kLargestKryoFluxStream) return kGeneralFailure;
  Walked walked;
  size_t fluxCount = 0;
  const auto count = [&](uint32_t, uint64_t) {
    ++fluxCount;
    return true;
  };
  if (!Walk(stream, walked, count)) return kGeneralFailure;
  if (fluxCount == 0) return 0;
  std::vector<uint64_t> indexes = std::move(walked.indexes);
  std::sort(indexes.begin(), indexes.end());
  const double tickNs = 1e9 / walked.clockHz;
  // With two pulses or more, a revolution from each to the next; else the whole stream as one.
  // A pulse sooner after the last one taken than any drive turns is no index: the revolution
  // goes on past it.
  const bool whole = indexes.size() < 2;
  const double shortestTicks = kShortestRevolutionNs / tickNs;
  if (whole) {
    track.revolutions.emplace_back().tickNs = tickNs;
    track.revolutions[0].intervals.reserve(std::min(fluxCount, kMostKeptFlux));
  }
  size_t kept = 0;
  size_t next = 0;    // the first pulse not passed yet
  double turned = 0;  // the ticks of the revolution being read
  Walked again;
  static_cast<void>(Walk(stream, again, [&](uint32_t ticks, uint64_t position) {
    bool passed = false;
    for (; next < indexes.size() && position >= indexes[next]; ++next) passed = true;
    if (!whole) {
      if (next == 0) return true;                // before the first pulse
      if (next == indexes.size()) return false;  // after the last
      if (passed && (track.revolutions.empty() || turned >= shortestTicks)) {
        track.revolutions.emplace_back().tickNs = tickNs;
        turned = 0;
      }
      turned += ticks;
    }
    track.revolutions.back().intervals.push_back(ticks);
    return ++kept < kMostKeptFlux;
  }));
  return 0;
}

}  // namespace tagmora
