// Where a diskette's sectors lie: the boot sector's geometry where the tracks hold it and it
// accounts for the volume the boot sector describes, the tracks' common count where it does not,
// and stray sectors (an extra one, an odd number, an extra track) left without a place instead of
// moving the others.
#include "platform/images/disk_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tagmora {
namespace {

// Tracks of `cylinders` x `heads`, each with sectors `first` .. `first + perTrack - 1` of `size`
// bytes; `change` may then alter any of them.
std::vector<TrackIds> Tracks(uint32_t cylinders, uint32_t heads, uint32_t perTrack, uint32_t size = 512,
                             uint32_t first = 1) {
  std::vector<TrackIds> tracks;
  for (uint32_t c = 0; c < cylinders; ++c) {
    for (uint32_t h = 0; h < heads; ++h) {
      TrackIds track{c, h, {}};
      for (uint32_t n = 0; n < perTrack; ++n) track.sectors.push_back({first + n, size});
      tracks.push_back(track);
    }
  }
  return tracks;
}

// Looks a track up by its cylinder and head, and appends an empty one if there is none, which is
// how the cases add extra tracks or a second side. The reference points into the vector, so a
// later call that appends may leave it dangling: use it at once, as the cases do.
TrackIds& TrackAt(std::vector<TrackIds>& tracks, uint32_t cylinder, uint32_t head) {
  for (TrackIds& track : tracks) {
    if (track.cylinder == cylinder && track.head == head) return track;
  }
  return tracks.emplace_back(TrackIds{cylinder, head, {}});
}

// A boot sector whose parameter block gives the sector size, sectors a track, heads and the
// volume's sectors (with `wide`, in the 32-bit field, 0 in the 16-bit one).
std::vector<uint8_t> Boot(uint32_t bytesPerSector, uint32_t perTrack, uint32_t heads, uint32_t volume,
                          bool wide = false) {
  std::vector<uint8_t> boot(512, 0);
  // A DOS boot sector starts with a short jump over its parameter block and a NOP.
  boot[0] = 0xEB;
  boot[1] = 0x3C;
  boot[2] = 0x90;
  // Writes a 16-bit field, low byte first: 2880 is 0B40h, stored as 40h, 0Bh.
  const auto put = [&](size_t at, uint32_t value) {
    boot[at] = static_cast<uint8_t>(value);
    boot[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  put(11, bytesPerSector);
  put(24, perTrack);
  put(26, heads);
  // Only one of the two volume fields is filled; the other keeps the 0 the buffer was made with. A
  // volume of 0 therefore leaves both fields 0, which is the case of a boot sector that gives no
  // volume.
  if (!wide) {
    put(19, volume);
  } else {
    put(32, volume & 0xFFFF);
    put(34, volume >> 16);
  }
  return boot;
}

// The part of a geometry that the table compares, in the order the expected values are written:
// {512, 1, 18, 2, 80} is 512-byte sectors numbered from 1, 18 a track, 2 heads, 80 cylinders.
// Reordering the fields would silently change the meaning of each row.
struct Shape {
  uint32_t size, first, perTrack, heads, cylinders;
  bool operator==(const Shape&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails; without
// it a mismatch would be printed as raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.cylinders << " x " << shape.heads << " x " << shape.perTrack << " sectors of " << shape.size
       << " from " << shape.first;
}

Shape ShapeOf(const DiskGeometry& geometry) {
  return {geometry.sectorSize, geometry.firstNumber, geometry.perTrack, geometry.heads, geometry.cylinders};
}

// Each row builds regular tracks, lets `change` disturb them, and checks the geometry worked out
// from them and from the boot sector's bytes. An empty `boot` stands for a disk whose boot sector
// is not to hand.
TEST(DiskGeometryTest, TheBootSectorsGeometryWhereItAccountsForItsVolumeElseTheTracksOwn) {
  using Change = std::function<void(std::vector<TrackIds>&)>;
  const Change none = [](std::vector<TrackIds>&) {};
  struct Case {
    const char* what;
    std::vector<TrackIds> tracks;
    Change change;
    std::vector<uint8_t> boot;
    Shape expected;
    uint32_t cylinders = 0;  // the disk's, when the tracks are only its cylinder 0
  };
  // 2880 sectors are exactly 80 cylinders x 2 heads x 18 sectors, so this boot sector agrees with
  // the full 80-cylinder disk.
  const std::vector<uint8_t> hd = Boot(512, 18, 2, 2880);
  const Change stray19 = [](auto& t) { TrackAt(t, 0, 0).sectors.push_back({19, 512}); };
  // The boot sector's count is weighed by the cylinders its volume would need. With 9 a track on 2
  // heads, 2880 sectors need 160 cylinders, which an 80-cylinder disk does not have, so the
  // tracks' 18 stands; 1440 sectors need 80, so the 9 is taken. In the same way one head with 9 a
  // track accounts for 360 sectors on 40 cylinders, but not for 720.
  const Case cases[] = {
      {"a 1.44 MB diskette", Tracks(80, 2, 18), none, hd, {512, 1, 18, 2, 80}},
      {"an extra sector numbered 19 on one track",
       Tracks(80, 2, 18),
       [](auto& t) {
         // One track of 160 now holds 19 sectors; the expected count stays 18.
         TrackAt(t, 5, 0).sectors.push_back({19, 512});
       },
       hd,
       {512, 1, 18, 2, 80}},
      {"an extra sector numbered F7h",
       Tracks(80, 2, 18),
       [](auto& t) {
         TrackAt(t, 5, 0).sectors.push_back({0xF7, 512});
       },
       hd,
       {512, 1, 18, 2, 80}},
      {"a sector renumbered 0",
       Tracks(80, 2, 18),
       [](auto& t) { TrackAt(t, 79, 1).sectors[5].number = 0; },
       hd,
       {512, 1, 18, 2, 80}},
      {"two one-sector tracks past the last cylinder, numbered 192",
       Tracks(80, 2, 18),
       [](auto& t) {
         // The regular cylinders are 0 to 79, so both tracks are new ones. They must not raise the
         // cylinder count to 81, nor may 192 stretch the range of sector numbers.
         TrackAt(t, 80, 0).sectors.push_back({192, 512});
         TrackAt(t, 80, 1).sectors.push_back({192, 512});
       },
       hd,
       {512, 1, 18, 2, 80}},
      {"no boot sector: the count most tracks hold",
       Tracks(80, 2, 18),
       [](auto& t) {
         // With no boot sector to decide, one track of 19 is outvoted by the 159 tracks of 18.
         TrackAt(t, 5, 0).sectors.push_back({19, 512});
       },
       {},
       {512, 1, 18, 2, 80}},
      {"19 sectors on every track, 18 in the boot sector", Tracks(80, 2, 19), none, hd, {512, 1, 18, 2, 80}},
      {"19 on every track, 18 in a boot sector whose volume is in the 32-bit field",
       Tracks(80, 2, 19),
       none,
       Boot(512, 18, 2, 2880, true),
       {512, 1, 18, 2, 80}},
      {"19 on every track, 18 in a boot sector that gives no volume",
       Tracks(80, 2, 19),
       none,
       Boot(512, 18, 2, 0),
       {512, 1, 19, 2, 80}},
      {"9 in the boot sector of 18-sector tracks, too few for its volume",
       Tracks(80, 2, 18),
       none,
       Boot(512, 9, 2, 2880),
       {512, 1, 18, 2, 80}},
      {"9 in the boot sector of 18-sector tracks, and a volume of 9-sector tracks",
       Tracks(80, 2, 18),
       none,
       Boot(512, 9, 2, 1440),
       {512, 1, 9, 2, 80}},
      {"one sector a track in the boot sector of a 1.44 MB diskette",
       Tracks(80, 2, 18),
       none,
       Boot(512, 1, 2, 2880),
       {512, 1, 18, 2, 80}},
      {"one head in the boot sector of a 1.44 MB diskette",
       Tracks(80, 2, 18),
       none,
       Boot(512, 18, 1, 2880),
       {512, 1, 18, 2, 80}},
      {"18 in the boot sector of 9-sector tracks: the tracks' 9",
       Tracks(80, 2, 9),
       none,
       hd,
       {512, 1, 9, 2, 80}},
      {"no sectors a track in the boot sector",
       Tracks(40, 2, 9),
       none,
       Boot(512, 0, 2, 720),
       {512, 1, 9, 2, 40}},
      {"a one-sided volume on a disk whose second head holds leftovers",
       Tracks(40, 2, 9),
       none,
       Boot(512, 9, 1, 360),
       {512, 1, 9, 1, 40}},
      {"one head in the boot sector of a two-sided volume",
       Tracks(40, 2, 9),
       none,
       Boot(512, 9, 1, 720),
       {512, 1, 9, 2, 40}},
      {"two heads in the boot sector of a one-sided image",
       Tracks(40, 1, 9),
       none,
       Boot(512, 9, 2, 720),
       {512, 1, 9, 1, 40}},
      {"a boot sector of another sector size",
       Tracks(80, 2, 19),
       none,
       Boot(1024, 18, 2, 1440),
       {512, 1, 19, 2, 80}},
      {"sectors numbered from 0", Tracks(40, 1, 10, 512, 0), none, {}, {512, 0, 10, 1, 40}},
      {"sectors numbered from 41h", Tracks(40, 1, 9, 512, 0x41), none, {}, {512, 0x41, 9, 1, 40}},
      {"a system track of 128-byte sectors, the rest of 1024",
       Tracks(40, 1, 5, 1024),
       [](auto& t) {
         // Only one track of 40 differs, so the disk's size is still 1024 bytes. The boot sector's
         // id is checked against the same size below, so it too follows the common tracks and not
         // this first one.
         TrackAt(t, 0, 0).sectors.clear();
         for (uint32_t n = 1; n <= 26; ++n) TrackAt(t, 0, 0).sectors.push_back({n, 128});
       },
       {},
       {1024, 1, 5, 1, 40}},
      {"a second side numbered on from the first",
       Tracks(40, 1, 10),
       [](auto& t) {
         // The tracks were made with one head, so each call for head 1 first appends a track. Its
         // numbers 11 to 20 lie outside the first side's 1 to 10, and the expected geometry has
         // one head.
         for (uint32_t c = 0; c < 40; ++c) {
           for (uint32_t n = 11; n <= 20; ++n) TrackAt(t, c, 1).sectors.push_back({n, 512});
         }
       },
       {},
       {512, 1, 10, 1, 40}},
      // Cylinder 0 alone, as a flux image is decoded first: the disk's cylinders are given.
      {"cylinder 0 of a disk of up to 84 cylinders, a stray 19th sector on it",
       Tracks(1, 2, 18),
       stray19,
       hd,
       {512, 1, 18, 2, 1},
       84},
      {"cylinder 0 of a disk of up to 84 cylinders, 9 in a boot sector of 2880",
       Tracks(1, 2, 18),
       none,
       Boot(512, 9, 2, 2880),
       {512, 1, 18, 2, 1},
       84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const and `change` alters its argument, so each row works on a copy.
    std::vector<TrackIds> tracks = c.tracks;
    c.change(tracks);
    // `cylinders` is 0 in the rows that leave it out. The last two rows give 84, because a lone
    // cylinder 0 cannot show how many cylinders a volume may fill; their expected geometry still
    // has the one cylinder that was passed.
    EXPECT_EQ(ShapeOf(GeometryOf(tracks, c.boot, c.cylinders)), c.expected);
    const std::optional<SectorId> boot = BootSectorId(tracks);
    // Stops the test here, since the next two lines read through the optional.
    ASSERT_TRUE(boot.has_value());
    EXPECT_EQ(boot->number, c.expected.first);
    EXPECT_EQ(boot->size, c.expected.size);
  }
  // With no tracks at all the geometry has a sector size of 0, and there is no boot sector to
  // name.
  EXPECT_EQ(GeometryOf({}, {}).sectorSize, 0u);
  EXPECT_FALSE(BootSectorId({}).has_value());
}

TEST(DiskGeometryTest, EachSectorOfTheGeometryHasItsPlaceAndNoOtherHasOne) {
  const DiskGeometry geometry = GeometryOf(Tracks(80, 2, 18), Boot(512, 18, 2, 2880));
  // 2880 sectors x 512 bytes.
  EXPECT_EQ(geometry.Bytes(), 1474560u);
  // Sectors are counted from 0 through a track, then the other head, then the next cylinder:
  // (cylinder x 2 + head) x 18 + number - 1. Cylinder 1, head 0, sector 2 is 2 x 18 + 1 = 37, and
  // the last sector is 159 x 18 + 17 = 2879.
  EXPECT_EQ(geometry.IndexOf(0, 0, {1, 512}), 0u);
  EXPECT_EQ(geometry.IndexOf(0, 1, {1, 512}), 18u);
  EXPECT_EQ(geometry.IndexOf(1, 0, {2, 512}), 37u);
  EXPECT_EQ(geometry.IndexOf(79, 1, {18, 512}), 2879u);
  // Each id misses by one property: a number below the first, a number above the last, another
  // sector size, a cylinder past 79, and a head past 1. Each must give no index, not one that
  // falls on another sector's place.
  for (const auto& [cylinder, head, id] : {std::tuple<uint32_t, uint32_t, SectorId>{0, 0, {0, 512}},
                                           {0, 0, {19, 512}},
                                           {0, 0, {1, 1024}},
                                           {80, 0, {1, 512}},
                                           {0, 2, {1, 512}}}) {
    EXPECT_FALSE(geometry.IndexOf(cylinder, head, id).has_value())
        << cylinder << "/" << head << "/" << id.number;
  }
}

}  // namespace
}  // namespace tagmora
