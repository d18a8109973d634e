#include "platform/images/flux/hfe_file.h"

#include <algorithm>
#include <cstring>

#include "platform/images/little_endian.h"

namespace tagmora {
namespace {

constexpr size_t kBlockBytes = 512;
constexpr size_t kSideBytes = 256;  // of each block
constexpr char kV1Signature[] = "HXCPICFE";
constexpr char kV3Signature[] = "HXCHFEV3";
constexpr size_t kSignatureBytes = 8;

// The v3 opcodes, as a byte reads with its first cell in the top bit: no-op (F0h) and index (F1h)
// hold no cells.
constexpr uint8_t kNop = 0xF0;
constexpr uint8_t kBitRate = 0xF2;
constexpr uint8_t kSkipBits = 0xF3;
constexpr uint8_t kRandom = 0xF4;

uint8_t Reversed(uint8_t byte) {
  byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
  byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
  return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

void PushCells(CellStream& cells, uint8_t byte, int count) {
  for (int bit = count - 1; bit >= 0; --bit) cells.Push(((byte >> bit) & 1) != 0);
}

}  // namespace

bool IsHfeFile(std::span<const uint8_t> start) {
  return start.size() >= kSignatureBytes && (std::memcmp(start.data(), kV1Signature, kSignatureBytes) == 0 ||
                                             std::memcmp(start.data(), kV3Signature, kSignatureBytes) == 0);
}

bool HfeCells(std::span<const uint8_t> side, bool v3, CellStream& cells) {
  cells = CellStream();
  cells.bytes.reserve(side.size());
  for (size_t at = 0; at < side.size(); ++at) {
    const uint8_t byte = Reversed(side[at]);
    if (!v3 || byte < kNop || byte > kRandom) {
      cells.PushByte(byte);
      continue;
    }
    if (byte == kBitRate) {
      if (++at == side.size()) return false;
    } else if (byte == kSkipBits) {
      if (side.size() - at < 3) return false;
      const uint8_t skipped = Reversed(side[++at]);
      const uint8_t kept = Reversed(side[++at]);
      if (skipped == 0 || skipped > 7) return false;
      PushCells(cells, kept, 8 - skipped);
    } else if (byte == kRandom) {
      cells.PushByte(0);
    }
  }
  return true;
}

int HfeFile::Open(std::unique_ptr<ImageBytes> bytes, std::unique_ptr<TrackFile>& file) {
  std::vector<uint8_t> header(kBlockBytes);
  if (bytes->Size() < header.size()) return kGeneralFailure;
  if (const int code = bytes->Read(0, header.data(), header.size()); code != 0) return code;
  if (!IsHfeFile(header)) return kGeneralFailure;
  std::unique_ptr<HfeFile> hfe(new HfeFile(std::move(bytes)));
  hfe->v3_ = std::memcmp(header.data(), kV3Signature, kSignatureBytes) == 0;
  const size_t cylinders = header[9];
  hfe->sides_ = header[10];
  const uint64_t list = uint64_t{Word(header.data() + 18)} * kBlockBytes;
  if (header[8] > 1 || cylinders == 0 || hfe->sides_ == 0 || hfe->sides_ > 2) return kGeneralFailure;
  std::vector<uint8_t> entries(cylinders * 4);
  if (list > hfe->bytes_->Size() || entries.size() > hfe->bytes_->Size() - list) return kGeneralFailure;
  if (const int code = hfe->bytes_->Read(list, entries.data(), entries.size()); code != 0) return code;
  for (size_t n = 0; n < cylinders; ++n)
    hfe->tracks_.push_back({Word(entries.data() + 4 * n), Word(entries.data() + 4 * n + 2)});
  file = std::move(hfe);
  return 0;
}

std::vector<std::pair<uint32_t, uint32_t>> HfeFile::TracksInFileOrder() const {
  std::vector<uint32_t> cylinders;
  for (uint32_t c = 0; c < tracks_.size(); ++c) cylinders.push_back(c);
  std::stable_sort(cylinders.begin(), cylinders.end(),
                   [&](uint32_t a, uint32_t b) { return tracks_[a].block < tracks_[b].block; });
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const uint32_t c : cylinders) {
    for (uint32_t h = 0; h < sides_; ++h) order.emplace_back(c, h);
  }
  return order;
}

int HfeFile::ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) {
  track = TrackImage();
  if (cylinder >= tracks_.size() || head >= sides_ || tracks_[cylinder].length < 2) return 0;
  const Entry& entry = tracks_[cylinder];
  const size_t sideBytes = entry.length / 2;
  const size_t blocks = (sideBytes + kSideBytes - 1) / kSideBytes;
  // A cylinder's blocks are read once for both its heads.
  if (cylinder != cylinder_) {
    cylinder_ = UINT32_MAX;
    const uint64_t start = uint64_t{entry.block} * kBlockBytes;
    // The last block need hold only the bytes of the sides it ends.
    const size_t span =
        (blocks - 1) * kBlockBytes + (sides_ - 1) * kSideBytes + (sideBytes - (blocks - 1) * kSideBytes);
    if (start > bytes_->Size() || span > bytes_->Size() - start) return kGeneralFailure;
    cylinderBytes_.resize(span);
    if (const int code = bytes_->Read(start, cylinderBytes_.data(), cylinderBytes_.size()); code != 0)
      return code;
    cylinder_ = cylinder;
  }
  std::vector<uint8_t> side;
  side.reserve(sideBytes);
  for (size_t block = 0; block < blocks; ++block) {
    const size_t from = block * kBlockBytes + head * kSideBytes;
    const size_t count = std::min(kSideBytes, sideBytes - block * kSideBytes);
    side.insert(side.end(), cylinderBytes_.begin() + static_cast<std::ptrdiff_t>(from),
                cylinderBytes_.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
  Revolution& revolution = track.revolutions.emplace_back();
  if (!HfeCells(side, v3_, revolution.cells)) return kGeneralFailure;
  return 0;
}

}  // namespace tagmora
