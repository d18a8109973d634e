#pragma once
// A disk decoded into memory from an image file, laid out as a raw image of it is: cylinder by
// cylinder, head by head, and each track's sectors by number. A sector the image holds no
// readable data for (marked unreadable, or missing) reads as "sector not found".
#include <cstdint>
#include <span>
#include <vector>

#include "platform/images/sector_source.h"

namespace tagmora {

// The largest disk an image may hold, decoded: more than any diskette or superfloppy the FAT
// reader takes (32 MB).
inline constexpr size_t kLargestImageBytes = size_t{40} * 1024 * 1024;

class SectorImage : public SectorSource {
 public:
  SectorImage() = default;
  // A raw image already in memory: every sector readable.
  explicit SectorImage(std::vector<uint8_t> raw);

  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override;
  uint64_t Size() const { return bytes_.size(); }

 private:
  friend class TrackLayout;
  uint32_t sectorSize_ = 512;
  std::vector<uint8_t> bytes_;
  std::vector<bool> readable_;  // by sector; empty: all of them
};

// Collects the sectors an image file holds, in the file's order, and lays them out.
class TrackLayout {
 public:
  // A sector of the track at `cylinder` and `head` (where the drive found it), numbered `number`
  // in its ID, of `size` bytes: its data, `size` bytes of `fill`, or none (unreadable or
  // missing). A number that comes twice on a track keeps its first sector. Returns 0, 162 for a
  // place or size no diskette has (a cylinder past 255, a third head, a sector number past 255,
  // a sector of no bytes or of more than 8 KB), or 157 when the image holds more sectors or bytes
  // than any disk the reader takes.
  [[nodiscard]] int Data(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data);
  [[nodiscard]] int Filled(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, uint8_t fill);
  [[nodiscard]] int Unreadable(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size);

  // Lays the sectors out into `image`: the sector size is the one that holds the most of the
  // disk, its tracks numbered from the lowest number found, as many to a track as the highest
  // number reaches (sectors of other sizes are left out). Returns 0, or 157 when the image holds
  // no sector or a disk larger than kLargestImageBytes.
  [[nodiscard]] int Finish(SectorImage& image);

 private:
  struct Sector {
    uint32_t cylinder, head, number, size;
    size_t data;  // offset in data_ of its bytes
    bool readable;
  };
  [[nodiscard]] int Add(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, bool readable);

  std::vector<Sector> sectors_;
  std::vector<uint8_t> data_;
};

}  // namespace tagmora
