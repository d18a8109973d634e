#include "platform/images/sector_image.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace tagmora {
namespace {

// Every cylinder, head and sector number the image formats can name.
constexpr size_t kMostSectors = size_t{256} * 2 * 256;
constexpr uint32_t kLargestSectorBytes = 8192;
constexpr size_t kDecodedBlockBytes = size_t{256} * 1024;

}  // namespace

SectorImage::SectorImage(std::vector<uint8_t> raw) : size_(raw.size()), raw_(std::move(raw)) {}

bool SectorImage::Readable(Placed& sector) {
  if (sector.unchecked) {
    sector.unchecked = false;
    std::vector<uint8_t> filled;
    std::span<const uint8_t> data(sector.data, sectorSize_);
    if (sector.kind == Kind::Filled) {
      filled.assign(sectorSize_, sector.fill);
      data = filled;
    }
    if (!check_(data, sector.stored)) sector.kind = Kind::Missing;
  }
  return sector.kind != Kind::Missing;
}

int SectorImage::Read(uint64_t offset, uint8_t* into, size_t length) {
  if (offset > size_ || length > size_ - offset) return kSectorNotFound;
  if (length == 0) return 0;
  if (sectors_.empty()) {
    std::memcpy(into, raw_.data() + offset, length);
    return 0;
  }
  const uint64_t first = offset / sectorSize_, last = (offset + length - 1) / sectorSize_;
  for (uint64_t n = first; n <= last; ++n) {
    if (!Readable(sectors_[n])) return kSectorNotFound;
  }
  while (length > 0) {
    const Placed& sector = sectors_[offset / sectorSize_];
    const auto at = static_cast<size_t>(offset % sectorSize_);
    const size_t part = std::min<size_t>(length, sectorSize_ - at);
    if (sector.kind == Kind::Filled) {
      std::memset(into, sector.fill, part);
    } else {
      std::memcpy(into, sector.data + at, part);
    }
    into += part;
    offset += part;
    length -= part;
  }
  return 0;
}

int TrackLayout::Add(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size,
                     const SectorImage::Placed& placed) {
  // What no diskette track holds: a damaged image.
  if (cylinder > 255 || head > 1 || number > 255 || size == 0 || size > kLargestSectorBytes) {
    return kGeneralFailure;
  }
  if (placed.kind != SectorImage::Kind::Missing) bytes_ += size;
  if (sectors_.size() == kMostSectors || bytes_ > kLargestImageBytes) return kUnknownMedia;
  sectors_.push_back({cylinder, head, number, size, placed});
  return 0;
}

int TrackLayout::Data(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data) {
  return Add(cylinder, head, number, static_cast<uint32_t>(data.size()),
             {data.data(), SectorImage::Kind::Data, 0, false, 0});
}

int TrackLayout::Filled(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, uint8_t fill) {
  return Add(cylinder, head, number, size, {nullptr, SectorImage::Kind::Filled, fill, false, 0});
}

int TrackLayout::Unreadable(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size) {
  return Add(cylinder, head, number, size, {});
}

int TrackLayout::Decoded(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data,
                         SectorCheck check, uint8_t stored) {
  if (data.empty() || data.size() > kLargestSectorBytes) return kGeneralFailure;
  if (check != nullptr) check_ = check;
  const auto size = static_cast<uint32_t>(data.size());
  // One byte over and over: each byte equals the one after it.
  if (std::memcmp(data.data(), data.data() + 1, data.size() - 1) == 0) {
    return Add(cylinder, head, number, size,
               {nullptr, SectorImage::Kind::Filled, data[0], check != nullptr, stored});
  }
  if (decoded_.empty() || decoded_.back().capacity() - decoded_.back().size() < data.size()) {
    decoded_.emplace_back().reserve(kDecodedBlockBytes);
  }
  std::vector<uint8_t>& block = decoded_.back();
  const size_t at = block.size();
  block.insert(block.end(), data.begin(), data.end());
  return Add(cylinder, head, number, size,
             {block.data() + at, SectorImage::Kind::Data, 0, check != nullptr, stored});
}

int TrackLayout::Finish(SectorImage& image, std::vector<uint8_t> file) {
  if (sectors_.empty()) return kUnknownMedia;
  std::map<uint32_t, uint64_t> bytesBySize;
  for (const Sector& sector : sectors_) bytesBySize[sector.size] += sector.size;
  uint32_t size = 0;
  uint64_t most = 0;
  for (const auto& [each, bytes] : bytesBySize) {
    if (bytes >= most) {
      size = each;
      most = bytes;
    }
  }
  uint32_t first = UINT32_MAX, last = 0, cylinders = 0, heads = 0;
  for (const Sector& sector : sectors_) {
    if (sector.size != size) continue;
    first = std::min(first, sector.number);
    last = std::max(last, sector.number);
    cylinders = std::max(cylinders, sector.cylinder + 1);
    heads = std::max(heads, sector.head + 1);
  }
  const uint64_t perTrack = uint64_t{last} - first + 1;
  const uint64_t count = uint64_t{cylinders} * heads * perTrack;
  if (size == 0 || count * size > kLargestImageBytes) return kUnknownMedia;

  image = SectorImage();
  image.sectorSize_ = size;
  image.size_ = count * size;
  image.sectors_.assign(static_cast<size_t>(count), {});
  std::vector<bool> placed(static_cast<size_t>(count), false);
  for (const Sector& sector : sectors_) {
    if (sector.size != size) continue;
    const auto index = static_cast<size_t>((uint64_t{sector.cylinder} * heads + sector.head) * perTrack +
                                           (sector.number - first));
    if (placed[index]) continue;
    placed[index] = true;
    image.sectors_[index] = sector.placed;
  }
  image.check_ = check_;
  image.raw_ = std::move(file);
  image.decoded_ = std::move(decoded_);
  sectors_.clear();
  return 0;
}

}  // namespace tagmora
