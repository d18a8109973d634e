/*
 * Serves single tracks of an SCP image from a byte source, reading just what is asked for. Open
 * checks the header, then works out how many table entries are real and how they map to cylinders
 * and heads. Revolutions turns a cylinder and head into a table entry and has Header check and
 * keep that track's revolution list. ReadRevolution goes through Revolutions itself, so no earlier
 * call is needed, then expands one revolution's counts into intervals. One track's list is kept at
 * a time, and asking for another replaces it.
 */
#include "platform/images/flux/scp_file.h"

#include <algorithm>
#include <vector>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kTableEnd = kHeaderBytes + size_t{168} * 4;
constexpr size_t kRevolutionEntry = 12;  // index time, flux count, data offset
// More flux than any drive reads: a revolution of 512 Ki intervals is five times a high-density
// track's (and more than twice an extra-density one's), a track of 2 Mi intervals (4 MB of the
// file) twenty revolutions of a high-density one.
constexpr uint64_t kMostRevolutionFlux = uint64_t{1} << 19;
constexpr uint64_t kMostTrackFlux = uint64_t{1} << 21;

// The intervals of `data`: `wide` 16-bit big-endian or 8-bit counts, a 0 adding the counter's
// range to the next.
void Intervals(std::span<const uint8_t> data, bool wide, std::vector<uint32_t>& intervals) {
  const size_t step = wide ? 2 : 1;
  const uint64_t range = wide ? 65536 : 256;
  // An upper bound, as zeros yield no interval of their own; the last resize trims it. Zeros at
  // the very end have no count to join and are dropped.
  intervals.resize(data.size() / step);
  size_t count = 0;
  uint64_t carry = 0;
  for (size_t at = 0; at + step <= data.size(); at += step) {
    const uint32_t value = wide ? uint32_t{data[at]} << 8 | data[at + 1] : data[at];
    if (value == 0) {
      // Held at the 32-bit limit rather than wrapping. 16-bit counts 0, 0, 5 give one interval of
      // 131,077.
      carry = std::min<uint64_t>(carry + range, UINT32_MAX);
      continue;
    }
    intervals[count++] = static_cast<uint32_t>(std::min<uint64_t>(carry + value, UINT32_MAX));
    carry = 0;
  }
  intervals.resize(count);
}

}  // namespace

bool IsScpFile(std::span<const uint8_t> start) {
  return start.size() >= 3 && start[0] == 'S' && start[1] == 'C' && start[2] == 'P';
}

int ScpFile::Open(std::unique_ptr<ImageBytes> bytes, std::unique_ptr<TrackFile>& file) {
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(bytes->Size(), kTableEnd)));
  if (head.size() < kHeaderBytes) return kGeneralFailure;
  if (const int code = bytes->Read(0, head.data(), head.size()); code != 0) return code;
  if (!IsScpFile(head)) return kGeneralFailure;
  std::unique_ptr<ScpFile> scp(new ScpFile(std::move(bytes)));
  scp->revolutions_ = head[5];
  const uint8_t width = head[9];
  scp->sides_ = head[10];
  scp->tickNs_ = 25.0 * (head[11] + 1);
  if (scp->revolutions_ == 0 || (width != 0 && width != 8 && width != 16) || scp->sides_ > 2)
    return kGeneralFailure;
  scp->wide_ = width != 8;
  // Some writers make the table shorter: it ends where the first track begins.
  size_t end = head.size();
  for (size_t at = kHeaderBytes; at + 4 <= end; at += 4) {
    const uint32_t offset = Long(head.data() + at);
    // The entry just read stays inside the table even when its offset points before it, so `end`
    // never falls below the header's size. A first offset of 256 leaves (256 - 16) / 4 = 60
    // entries.
    if (offset != 0 && offset < end) end = std::max<size_t>(offset, at + 4);
  }
  scp->tracks_ = (end - kHeaderBytes) / 4;
  bool even = false, odd = false;
  for (size_t n = 0; n < scp->tracks_; ++n) {
    scp->offsets_[n] = Long(head.data() + kHeaderBytes + 4 * n);
    if (scp->offsets_[n] != 0) (n % 2 == 0 ? even : odd) = true;
  }
  // With cylinder * 2 + head numbering, one side fills only even or only odd entries; a
  // single-sided image with both kinds must be numbered by cylinder.
  scp->consecutive_ = scp->sides_ != 0 && even && odd;
  file = std::move(scp);
  return 0;
}

std::vector<std::pair<uint32_t, uint32_t>> ScpFile::TracksInFileOrder() const {
  std::vector<size_t> numbers;
  for (size_t n = 0; n < tracks_; ++n) {
    if (offsets_[n] != 0) numbers.push_back(n);
  }
  // File order lets a source that cannot go back read every track in one sweep.
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&](size_t a, size_t b) { return offsets_[a] < offsets_[b]; });
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const size_t n : numbers) {
    const auto number = static_cast<uint32_t>(n);
    // The inverse of the numbering in Revolutions: entry 5 is cylinder 2, head 1, or cylinder 5
    // when consecutive.
    order.emplace_back(consecutive_ ? number : number / 2,
                       consecutive_ ? (sides_ == 2 ? 1u : 0u) : number % 2);
  }
  return order;
}

int ScpFile::Header(uint64_t number) {
  // More than a saving: a source read front to back could not give the same header twice.
  if (number == headerOf_) return 0;
  // Forgotten first, so a failure below cannot leave the old track's entries under a valid number.
  headerOf_ = UINT64_MAX;
  entries_.clear();
  const uint64_t start = offsets_[number], size = bytes_->Size();
  std::vector<uint8_t> header(4 + kRevolutionEntry * revolutions_);
  if (start > size || header.size() > size - start) return kGeneralFailure;
  if (const int code = bytes_->Read(start, header.data(), header.size()); code != 0) return code;
  if (header[0] != 'T' || header[1] != 'R' || header[2] != 'K' || header[3] != (number & 0xFF))
    return kGeneralFailure;
  const size_t valueBytes = wide_ ? 2 : 1;
  uint64_t total = 0;
  std::vector<Entry> entries;
  for (size_t n = 0; n < revolutions_; ++n) {
    const uint8_t* entry = header.data() + 4 + kRevolutionEntry * n;
    const uint32_t count = Long(entry + 4), offset = Long(entry + 8);
    total += count;
    if (count > kMostRevolutionFlux || total > kMostTrackFlux) return kGeneralFailure;
    // Subtracting from what remains, in this order, keeps the sums from wrapping.
    if (offset > size - start || uint64_t{count} * valueBytes > size - start - offset) return kGeneralFailure;
    entries.push_back({count, offset});
  }
  headerOf_ = number;
  start_ = start;
  entries_ = std::move(entries);
  return 0;
}

int ScpFile::Revolutions(uint32_t cylinder, uint32_t head, size_t& count) {
  count = 0;
  uint64_t number = uint64_t{cylinder} * 2 + head;
  if (consecutive_) {
    if (head != (sides_ == 2 ? 1u : 0u)) return 0;
    number = cylinder;
  }
  // A track the image lacks is no error: it has zero revolutions.
  if (number >= tracks_ || offsets_[number] == 0) return 0;
  if (const int code = Header(number); code != 0) return code;
  count = entries_.size();
  return 0;
}

int ScpFile::ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution, Revolution& read) {
  read = Revolution();
  read.tickNs = tickNs_;
  size_t count = 0;
  if (const int code = Revolutions(cylinder, head, count); code != 0) return code;
  // A missing or empty revolution succeeds with no intervals.
  if (revolution >= count || entries_[revolution].count == 0) return 0;
  const Entry& entry = entries_[revolution];
  std::vector<uint8_t> data(size_t{entry.count} * (wide_ ? 2 : 1));
  if (const int code = bytes_->Read(start_ + entry.offset, data.data(), data.size()); code != 0) return code;
  Intervals(data, wide_, read.intervals);
  return 0;
}

}  // namespace tagmora
