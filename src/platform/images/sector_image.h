#pragma once
// A disk decoded into memory from an image file, laid out as a raw image of it is: cylinder by
// cylinder, head by head, and each track's sectors by number (disk_geometry.h says which sectors
// have a place). A sector the image holds no readable data for (marked unreadable, or missing)
// reads as "sector not found", one it records as read with a data error as a data error, one
// whose data does not match the check value the file stores with it as a damaged file (a general
// failure), and a boot track whose sectors are all of another size than the disk's as a disk of
// no format DOS knows. The sectors are
// not copied into one disk: each is read from where it lies (in the image file, in a block of
// decoded sectors, or as the one byte a filled sector repeats), so decoding a diskette of a few
// files touches a few kilobytes, not the whole disk.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/images/sector_source.h"

namespace tagmora {

// The largest disk an image may hold, decoded: more than any diskette or superfloppy the FAT
// reader takes (32 MB).
inline constexpr size_t kLargestImageBytes = size_t{40} * 1024 * 1024;

// Whether a sector's data matches the check value its image file stored with it.
using SectorCheck = bool (*)(std::span<const uint8_t> data, uint8_t stored);

class SectorImage : public SectorSource {
 public:
  SectorImage() = default;
  // A raw image already in memory: every sector readable.
  explicit SectorImage(std::vector<uint8_t> raw);

  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override;
  uint64_t Size() const { return size_; }

 private:
  friend class TrackLayout;
  // OtherSize: a place on a boot track that holds only sectors of another size; Damaged: a
  // sector whose data failed its stored check value.
  enum class Kind : uint8_t { Missing, Data, Filled, DataError, OtherSize, Damaged };
  struct Placed {
    const uint8_t* data = nullptr;  // Data: its bytes
    Kind kind = Kind::Missing;
    uint8_t fill = 0;        // Filled: the byte
    bool unchecked = false;  // held to `stored` by check_ at its first read
    uint8_t stored = 0;
  };
  // 0 when the sector reads: it has data, and matches its stored check value the first time it
  // is read (it is damaged from then on when it does not); else the error of reading it.
  int ReadCode(Placed& sector);

  uint32_t sectorSize_ = 512;
  uint64_t size_ = 0;
  std::vector<uint8_t> raw_;                   // a raw image, or the image file sectors lie in
  std::vector<std::vector<uint8_t>> decoded_;  // blocks of decoded sectors
  std::vector<Placed> sectors_;                // by sector; empty for a raw image
  SectorCheck check_ = nullptr;
};

// Collects the sectors an image file holds, in the file's order, and lays them out. The bytes
// given to Data must lie in the file that Finish is given; decoded sectors are kept by the layout.
class TrackLayout {
 public:
  // A sector of the track at `cylinder` and `head` (where the drive found it), numbered `number` in
  // its ID, of `size` bytes: its data, `size` bytes of `fill`, none (unreadable or missing), or
  // read with a data error. A number that comes twice on a track keeps its first sector. Returns
  // 0, kGeneralFailure for a place or size no diskette has (a cylinder past 255, a third head, a
  // sector number past 255, a sector of no bytes or of more than 8 KB), or kUnknownMedia when the
  // image holds more sectors or bytes than any disk the reader takes.
  [[nodiscard]] int Data(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data);
  [[nodiscard]] int Filled(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size, uint8_t fill);
  [[nodiscard]] int Unreadable(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size);
  [[nodiscard]] int DataError(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size);
  // A sector whose data was decoded into `data`: the layout keeps a copy (or the byte, for a
  // sector of one byte over and over). With `check`, the data is held to `stored` when the sector
  // is first read (one image checks all its sectors alike).
  [[nodiscard]] int Decoded(uint32_t cylinder, uint32_t head, uint32_t number, std::span<const uint8_t> data,
                            SectorCheck check = nullptr, uint8_t stored = 0);

  // Lays the sectors out into `image`, which keeps `file` (where the sectors given to Data lie),
  // in the geometry GeometryOf gives the tracks and their boot sector; sectors outside it are left
  // out. Returns 0, or kUnknownMedia when the image holds no sector or a disk larger than
  // kLargestImageBytes.
  [[nodiscard]] int Finish(SectorImage& image, std::vector<uint8_t> file);

 private:
  struct Sector {
    uint32_t cylinder, head, number, size;
    SectorImage::Placed placed;
  };
  [[nodiscard]] int Add(uint32_t cylinder, uint32_t head, uint32_t number, uint32_t size,
                        const SectorImage::Placed& placed);

  std::vector<Sector> sectors_;
  uint64_t bytes_ = 0;                         // of the readable sectors so far
  std::vector<std::vector<uint8_t>> decoded_;  // blocks that never move once filled
  SectorCheck check_ = nullptr;
};

}  // namespace tagmora
