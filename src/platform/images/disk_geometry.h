#pragma once
// Where each sector of a diskette lies in the disk DOS reads from it, taken as DOS takes it: the
// boot sector's sectors a track and heads, when the tracks hold them and they account for the
// boot sector's volume, else the count most tracks hold. A sector outside that geometry (a track past the
// disk's last, a number past a track's last or below its first, a size the disk's sectors do not have, a head
// the disk has not) has no place in the disk, and moves no other sector from its own.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tagmora {

// A sector as its ID names it on a track: its number, and its size in bytes.
struct SectorId {
  uint32_t number = 0;
  uint32_t size = 0;
};

// What one track holds: where the drive found it, and the IDs of its sectors in any order (a
// sector without readable data counts as its ID does).
struct TrackIds {
  uint32_t cylinder = 0;
  uint32_t head = 0;
  std::vector<SectorId> sectors;
};

struct DiskGeometry {
  uint32_t sectorSize = 0;   // 0: the tracks hold no sector
  uint32_t firstNumber = 1;  // of each track's first sector
  uint32_t perTrack = 0;
  uint32_t heads = 0;
  uint32_t cylinders = 0;

  uint64_t Sectors() const { return uint64_t{cylinders} * heads * perTrack; }
  uint64_t Bytes() const { return Sectors() * sectorSize; }
  // The sector's place in the disk, in sectors from its first (cylinder by cylinder, head by
  // head, by number); none for a sector outside the geometry.
  std::optional<uint64_t> IndexOf(uint32_t cylinder, uint32_t head, SectorId id) const;
};

// Where the boot sector lies: on cylinder 0, head 0, with the number most tracks begin with and
// the size that holds most of the disk's bytes. None when the tracks hold no sector.
std::optional<SectorId> BootSectorId(std::span<const TrackIds> tracks);

// The most cylinders a diskette drive steps to (84, past the 80 of a full disk): the disk of an
// image whose tracks are not all known yet has no more.
inline constexpr uint32_t kMostDisketteCylinders = 84;

// The geometry of the disk whose tracks hold `tracks` and whose boot sector (at BootSectorId)
// holds `boot`; empty when the boot sector has no readable data. The boot sector's parameter
// block gives the sectors a track and the heads when its sector size is the disk's, the tracks
// hold them (that many sectors from the first number in most tracks; sectors on a second head),
// and they account for the volume the same block describes: its sectors (a 16-bit count, or the
// 32-bit one when that is 0) fit in the cylinders the tracks hold them on. Otherwise both are the
// tracks' own: the count of numbers most tracks hold from the first on, and a second head when
// any track there holds such a sector. The cylinders run to the last that holds a sector of the
// geometry. `cylinders`: how many the disk may have when `tracks` are only some of its tracks (a
// flux image's cylinder 0, decoded before the rest), which the volume is held to instead; 0 when
// `tracks` are all of them.
DiskGeometry GeometryOf(std::span<const TrackIds> tracks, std::span<const uint8_t> boot,
                        uint32_t cylinders = 0);

}  // namespace tagmora
