#include "platform/images/sector_image.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace tagmora {
namespace {

// Every cylinder, head and sector number the image formats can name.
constexpr size_t kMostSectors = size_t{256} * 2 * 256;
constexpr uint32_t kLargestSectorBytes = 8192;

}  // namespace

SectorImage::SectorImage(std::vector<uint8_t> raw) : bytes_(std::move(raw)) {}

int SectorImage::Read(uint64_t offset, uint8_t* into, size_t length) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return kSectorNotFound;
  if (length == 0) return 0;
  if (!readable_.empty()) {
    for (uint64_t sector = offset / sectorSize_; sector <= (offset + length - 1) / sectorSize_; ++sector) {
      if (!readable_[sector]) return kSectorNotFound;
    }
  }
  std::memcpy(into, bytes_.data() + offset, length);
  return 0;
}

int TrackLayout::Add(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, bool readable) {
  // What no diskette track holds: a damaged image.
  if (cylinder > 255 || head > 1 || number > 255 || size == 0 || size > kLargestSectorBytes) {
    return kGeneralFailure;
  }
  if (sectors_.size() == kMostSectors || (readable && data_.size() + size > kLargestImageBytes)) {
    return kUnknownMedia;
  }
  sectors_.push_back({cylinder, head, number, size, data_.size(), readable});
  return 0;
}

int TrackLayout::Data(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data) {
  if (const int code = Add(cylinder, head, number, static_cast<uint32_t>(data.size()), true); code != 0) {
    return code;
  }
  data_.insert(data_.end(), data.begin(), data.end());
  return 0;
}

int TrackLayout::Filled(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, uint8_t fill) {
  if (const int code = Add(cylinder, head, number, size, true); code != 0) return code;
  data_.resize(data_.size() + size, fill);
  return 0;
}

int TrackLayout::Unreadable(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size) {
  return Add(cylinder, head, number, size, false);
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
    if (!sector.readable) continue;
    std::memcpy(image.bytes_.data() + index * size, data_.data() + sector.data, size);
    image.readable_[index] = true;
  }
  sectors_.clear();
  data_.clear();
  return 0;
}

}  // namespace tagmora
