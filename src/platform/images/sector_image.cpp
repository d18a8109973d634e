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

SectorImage::SectorImage(std::vector<uint8_t> raw) : bytes_(std::move(raw)) {}

int SectorImage::Read(uint64_t offset, uint8_t* into, size_t length) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return kSectorNotFound;
  if (length == 0) return 0;
  if (!readable_.empty()) {
    for (uint64_t sector = offset / sectorSize_; sector <= (offset + length - 1) / sectorSize_; ++sector) {
      if (!Readable(sector)) return kSectorNotFound;
    }
  }
  std::memcpy(into, bytes_.data() + offset, length);
  return 0;
}

bool SectorImage::Readable(uint64_t sector) {
  if (check_ != nullptr && unchecked_[sector]) {
    unchecked_[sector] = false;
    const std::span<const uint8_t> data(bytes_.data() + sector * sectorSize_, sectorSize_);
    if (!check_(data, stored_[sector])) readable_[sector] = false;
  }
  return readable_[sector];
}

int TrackLayout::Add(const Sector& sector) {
  // What no diskette track holds: a damaged image.
  if (sector.cylinder > 255 || sector.head > 1 || sector.number > 255 || sector.size == 0 ||
      sector.size > kLargestSectorBytes) {
    return kGeneralFailure;
  }
  if (sector.kind != Kind::Unreadable) bytes_ += sector.size;
  if (sectors_.size() == kMostSectors || bytes_ > kLargestImageBytes) return kUnknownMedia;
  sectors_.push_back(sector);
  return 0;
}

int TrackLayout::Data(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data) {
  return Add(
      {cylinder, head, number, static_cast<uint32_t>(data.size()), Kind::Data, 0, data.data(), nullptr, 0});
}

int TrackLayout::Filled(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, uint8_t fill) {
  return Add({cylinder, head, number, size, Kind::Filled, fill, nullptr, nullptr, 0});
}

int TrackLayout::Unreadable(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size) {
  return Add({cylinder, head, number, size, Kind::Unreadable, 0, nullptr, nullptr, 0});
}

int TrackLayout::Decoded(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data,
                         SectorCheck check, uint8_t stored) {
  if (data.size() > kLargestSectorBytes) return kGeneralFailure;
  if (decoded_.empty() || decoded_.back().capacity() - decoded_.back().size() < data.size()) {
    decoded_.emplace_back().reserve(kDecodedBlockBytes);
  }
  std::vector<uint8_t>& block = decoded_.back();
  const size_t at = block.size();
  block.insert(block.end(), data.begin(), data.end());
  return Add({cylinder, head, number, static_cast<uint32_t>(data.size()), Kind::Data, 0, block.data() + at,
              check, stored});
}

int TrackLayout::Finish(SectorImage& image) {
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

  image.sectorSize_ = size;
  image.bytes_.assign(static_cast<size_t>(count * size), 0);
  image.readable_.assign(static_cast<size_t>(count), false);
  std::vector<bool> placed(static_cast<size_t>(count), false);
  for (const Sector& sector : sectors_) {
    if (sector.size != size) continue;
    const auto index = static_cast<size_t>((uint64_t{sector.cylinder} * heads + sector.head) * perTrack +
                                           (sector.number - first));
    if (placed[index]) continue;
    placed[index] = true;
    if (sector.kind == Kind::Unreadable) continue;
    uint8_t* to = image.bytes_.data() + index * size;
    if (sector.kind == Kind::Filled) {
      std::memset(to, sector.fill, size);
    } else {
      std::memcpy(to, sector.data, size);
    }
    image.readable_[index] = true;
    if (sector.check != nullptr) {
      if (image.check_ == nullptr) {
        image.check_ = sector.check;
        image.unchecked_.assign(static_cast<size_t>(count), false);
        image.stored_.assign(static_cast<size_t>(count), 0);
      }
      image.unchecked_[index] = true;
      image.stored_[index] = sector.stored;
    }
  }
  sectors_.clear();
  decoded_.clear();
  return 0;
}

}  // namespace tagmora
