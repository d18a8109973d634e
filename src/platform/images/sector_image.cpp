#include "platform/images/sector_image.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/images/disk_geometry.h"

namespace tagmora {
namespace {

// Every cylinder, head and sector number the image formats can name.
constexpr size_t kMostSectors = size_t{256} * 2 * 256;
constexpr uint32_t kLargestSectorBytes = 8192;
constexpr size_t kDecodedBlockBytes = size_t{256} * 1024;

}  // namespace

SectorImage::SectorImage(std::vector<uint8_t> raw) : size_(raw.size()), raw_(std::move(raw)) {}

int SectorImage::ReadCode(Placed& sector) {
  if (sector.unchecked) {
    sector.unchecked = false;
    std::vector<uint8_t> filled;
    std::span<const uint8_t> data(sector.data, sectorSize_);
    if (sector.kind == Kind::Filled) {
      filled.assign(sectorSize_, sector.fill);
      data = filled;
    }
    if (!check_(data, sector.stored)) sector.kind = Kind::Damaged;
  }
  switch (sector.kind) {
    case Kind::Data:
    case Kind::Filled: return 0;
    case Kind::DataError: return kDataError;
    case Kind::OtherSize: return kUnknownMedia;
    case Kind::Damaged: return kGeneralFailure;
    case Kind::Missing: break;
  }
  return kSectorNotFound;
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
    if (const int code = ReadCode(sectors_[n]); code != 0) return code;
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

int TrackLayout::DataError(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size) {
  return Add(cylinder, head, number, size, {nullptr, SectorImage::Kind::DataError, 0, false, 0});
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
  image = SectorImage();
  image.check_ = check_;
  std::map<std::pair<uint32_t, uint32_t>, TrackIds> byPlace;
  for (const Sector& sector : sectors_) {
    TrackIds& track = byPlace[{sector.cylinder, sector.head}];
    track.cylinder = sector.cylinder;
    track.head = sector.head;
    track.sectors.push_back({sector.number, sector.size});
  }
  std::vector<TrackIds> tracks;
  tracks.reserve(byPlace.size());
  for (auto& [place, track] : byPlace) tracks.push_back(std::move(track));
  const std::optional<SectorId> bootId = BootSectorId(tracks);
  if (!bootId) return kUnknownMedia;

  // The boot sector's bytes, when it reads, tell the geometry.
  std::vector<uint8_t> boot;
  for (Sector& sector : sectors_) {
    if (sector.cylinder != 0 || sector.head != 0 || sector.number != bootId->number ||
        sector.size != bootId->size) {
      continue;
    }
    image.sectorSize_ = sector.size;  // the size its check reads
    if (image.ReadCode(sector.placed) != 0) break;
    if (sector.placed.kind == SectorImage::Kind::Filled) {
      boot.assign(sector.size, sector.placed.fill);
    } else {
      boot.assign(sector.placed.data, sector.placed.data + sector.size);
    }
    break;
  }
  const DiskGeometry geometry = GeometryOf(tracks, boot);
  if (geometry.Bytes() == 0 || geometry.Bytes() > kLargestImageBytes) return kUnknownMedia;

  image.sectorSize_ = geometry.sectorSize;
  image.size_ = geometry.Bytes();
  image.sectors_.assign(static_cast<size_t>(geometry.Sectors()), {});
  std::vector<bool> placed(image.sectors_.size(), false);
  bool bootTrackHoldsSize = false, bootTrackHoldsAny = false;
  for (const Sector& sector : sectors_) {
    if (sector.cylinder == 0 && sector.head == 0) {
      bootTrackHoldsAny = true;
      bootTrackHoldsSize = bootTrackHoldsSize || sector.size == geometry.sectorSize;
    }
    const std::optional<uint64_t> index =
        geometry.IndexOf(sector.cylinder, sector.head, {sector.number, sector.size});
    if (!index || placed[*index]) continue;
    placed[*index] = true;
    image.sectors_[*index] = sector.placed;
  }
  // A boot track of other sizes only (a CP/M disk's system track): no disk DOS would know.
  if (bootTrackHoldsAny && !bootTrackHoldsSize) {
    for (uint32_t n = 0; n < geometry.perTrack; ++n) image.sectors_[n].kind = SectorImage::Kind::OtherSize;
  }
  image.raw_ = std::move(file);
  image.decoded_ = std::move(decoded_);
  sectors_.clear();
  return 0;
}

}  // namespace tagmora
