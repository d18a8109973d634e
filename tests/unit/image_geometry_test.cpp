// Where an image file's sectors lie, on images made by real tools: the images of a hostile-input
// round, each broken by one stray sector, list the names mdir lists on LibDsk's raw image of
// them and hold LibDsk's bytes; extra tracks past the last cylinder, extra sectors on every
// track, leftovers on the second side of a one-sided diskette, a boot sector whose geometry cannot
// hold its volume and a DOS 1.x diskette without a parameter block each list as the raw image
// does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fat/disk_image.h"
#include "support/fat_tools.h"
#include "support/flux_writer.h"
#include "support/image_files.h"
#include "support/list_search.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::Dsktrans;
using testing::FileBytes;
using testing::Fixture;
using testing::ImdFile;
using testing::ImdTrack;
using testing::Quoted;
using testing::Shell;
using testing::TelediskPack;
using testing::ToolEntry;
using testing::ToolListing;
using testing::WriteBytes;

constexpr uint8_t kEverything = 0x37;
constexpr size_t kSector = 512;

std::string AsString(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A Teledisk track (of a file without the advanced compression) of one sector, stored as it is.
std::string TelediskTrack(uint8_t cylinder, uint8_t head, uint8_t number, uint8_t fill) {
  std::string track = {1, static_cast<char>(cylinder), static_cast<char>(head), 0};
  track += {static_cast<char>(cylinder), static_cast<char>(head), static_cast<char>(number), 2, 0, 0};
  track += {static_cast<char>((kSector + 1) & 0xFF), static_cast<char>((kSector + 1) >> 8), 0};
  track += std::string(kSector, static_cast<char>(fill));
  return track;
}

class ImageGeometryTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp.path() + "/" + name; }

  // A raw diskette image made by mformat (`format`: its -f size) with a label and files.
  std::string Raw(const std::string& name, int kilobytes) {
    const std::string image = Path(name);
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mformat -f " + std::to_string(kilobytes) + " -C" + i + "-v GEOMETRY ::");
    Shell("mmd" + i + "::/SUB");
    std::string names;
    for (int n = 1; n <= 20; ++n) {
      names += " " + Quoted(temp.File("host/F" + std::to_string(n) + ".TXT", "text " + std::to_string(n)));
    }
    Shell("mcopy" + i + names + " ::/");
    return image;
  }

  testing::SearchListing Root(const std::string& image) {
    platform.SetDrive('A', image);
    return testing::ListSearch(search, "A:\\*.*", kEverything);
  }

  static std::vector<Text> ToolNames(const std::string& raw) {
    std::vector<Text> names;
    for (const ToolEntry& entry : ToolListing(raw, "::/")) names.push_back(entry.name);
    return names;
  }

  // The disk the image holds, as the reader lays it out: each sector's bytes, or none when it
  // does not read.
  static std::vector<std::vector<uint8_t>> Sectors(const std::string& image, size_t count) {
    std::unique_ptr<SectorSource> source;
    EXPECT_EQ(OpenDiskImage(image, nullptr, source), 0);
    std::vector<std::vector<uint8_t>> sectors(count);
    for (size_t n = 0; source != nullptr && n < count; ++n) {
      std::vector<uint8_t> bytes(kSector);
      if (source->Read(n * kSector, bytes.data(), kSector) == 0) sectors[n] = bytes;
    }
    return sectors;
  }

  // Whether the image lays out the raw image's disk, sector for sector.
  static void ExpectTheRawDisk(const std::string& image, const std::string& raw) {
    const std::vector<uint8_t> bytes = FileBytes(raw);
    const std::vector<std::vector<uint8_t>> sectors = Sectors(image, bytes.size() / kSector);
    for (size_t n = 0; n < sectors.size(); ++n) {
      const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(n * kSector);
      ASSERT_EQ(sectors[n], std::vector<uint8_t>(at, at + kSector)) << "sector " << n;
    }
    std::unique_ptr<SectorSource> source;
    ASSERT_EQ(OpenDiskImage(image, nullptr, source), 0);
    uint8_t past = 0;
    EXPECT_EQ(source->Read(bytes.size(), &past, 1), 158) << "the disk goes on past the raw image";
  }

  testing::TempDir temp;
  testing::ScriptedPlatform platform;
  DosState dos;
  DirectorySearch search{platform, dos};
};

TEST_F(ImageGeometryTest, AStraySectorInAnImageOfTheHostileRoundMovesNoOther) {
  struct Case {
    const char* fixture;
    const char* type;  // LibDsk's
  };
  for (const Case& c : {Case{"extra19.imd", "imd"}, Case{"extraF7.imd", "imd"}, Case{"num0.imd", "imd"},
                        Case{"imd-525.imd", "imd"}, Case{"td0-6.td0", "tele"}}) {
    SCOPED_TRACE(c.fixture);
    const std::string image = Fixture(std::string("round3/") + c.fixture + ".xz", Path(c.fixture));
    // LibDsk fails at the sector it cannot find, the one renumbered: what it wrote before that
    // track counts.
    const std::string raw = Path(std::string(c.fixture) + ".raw");
    const bool whole =
        Shell("dsktrans -itype " + std::string(c.type) + " -otype raw -format ibm1440 " + Quoted(image) +
              " " + Quoted(raw) + " >/dev/null 2>&1 && echo whole || true") == "whole\n";
    const std::vector<Text> names = ToolNames(raw);
    ASSERT_EQ(names.size(), 32u);
    const testing::SearchListing root = Root(image);
    EXPECT_EQ(root.first, 0);
    EXPECT_EQ(root.Names(), names);
    const std::vector<uint8_t> bytes = FileBytes(raw);
    const size_t compared = bytes.size() / kSector - (whole ? 0 : 18);
    const std::vector<std::vector<uint8_t>> sectors = Sectors(image, compared);
    size_t unread = 0;
    for (size_t n = 0; n < sectors.size(); ++n) {
      const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(n * kSector);
      if (sectors[n].empty()) {
        ++unread;  // the sector whose number was changed
      } else {
        EXPECT_EQ(sectors[n], std::vector<uint8_t>(at, at + kSector)) << "sector " << n;
      }
    }
    EXPECT_LE(unread, 1u);
  }
}

TEST_F(ImageGeometryTest, TracksPastTheLastCylinderAreLeftOut) {
  const std::string raw = Raw("disk.img", 1440);
  // Two one-sector tracks on cylinder 80, numbered 192, as a copier left them.
  const std::string imd = Dsktrans(raw, "imd", "ibm1440", Path("disk.imd"));
  WriteBytes(imd, AsString(FileBytes(imd)) + ImdTrack(80, 0, {192}, kSector, 0xE5) +
                      ImdTrack(80, 1, {192}, kSector, 0xE5));
  std::vector<uint8_t> td0 = FileBytes(Dsktrans(raw, "tele", "ibm1440", Path("disk.td0")));
  ASSERT_EQ(AsString(std::vector<uint8_t>(td0.begin(), td0.begin() + 2)), "TD");
  ASSERT_EQ(td0[td0.size() - 4], 0xFF);  // the end mark: a track of 255 sectors
  const std::string extra = TelediskTrack(80, 0, 192, 0xE5) + TelediskTrack(80, 1, 192, 0xE5);
  td0.insert(td0.end() - 4, extra.begin(), extra.end());
  WriteBytes(Path("disk.td0"), AsString(td0));
  for (const std::string& image : {imd, Path("disk.td0")}) {
    SCOPED_TRACE(image);
    EXPECT_EQ(Root(image).Names(), ToolNames(raw));
    ExpectTheRawDisk(image, raw);
  }
}

TEST_F(ImageGeometryTest, TheBootSectorsSectorsATrackAndHeadsOutweighTheTracks) {
  // A 1.44 MB diskette whose every track holds a 19th sector that DOS does not use.
  const std::string hd = Raw("hd.img", 1440);
  const std::vector<uint8_t> disk = FileBytes(hd);
  std::vector<uint8_t> nineteen;
  for (size_t track = 0; track < 160; ++track) {
    const auto at = disk.begin() + static_cast<std::ptrdiff_t>(track * 18 * kSector);
    nineteen.insert(nineteen.end(), at, at + 18 * kSector);
    nineteen.insert(nineteen.end(), kSector, static_cast<uint8_t>(track));
  }
  WriteBytes(Path("nineteen.raw"), AsString(nineteen));
  WriteBytes(Path("nineteen.imd"), ImdFile(nineteen, {80, 2, 19}));
  TelediskPack(Path("nineteen.raw"), Path("nineteen.td0"), "--geometry 80,2,19");
  // A one-sided 180 KB diskette read in a two-sided drive: its second side holds what another
  // disk left there.
  const std::string one = Raw("one.img", 180);
  const std::vector<uint8_t> side = FileBytes(one);
  const std::vector<uint8_t> other = FileBytes(Raw("other.img", 360));
  std::vector<uint8_t> both;
  for (size_t cylinder = 0; cylinder < 40; ++cylinder) {
    const auto first = side.begin() + static_cast<std::ptrdiff_t>(cylinder * 9 * kSector);
    const auto second = other.begin() + static_cast<std::ptrdiff_t>((cylinder * 2 + 1) * 9 * kSector);
    both.insert(both.end(), first, first + 9 * kSector);
    both.insert(both.end(), second, second + 9 * kSector);
  }
  WriteBytes(Path("both.imd"), ImdFile(both, {40, 2, 9}));
  for (const auto& [image, raw] : {std::pair{Path("nineteen.imd"), hd}, std::pair{Path("nineteen.td0"), hd},
                                   std::pair{Path("both.imd"), one}}) {
    SCOPED_TRACE(image);
    EXPECT_EQ(Root(image).Names(), ToolNames(raw));
    ExpectTheRawDisk(image, raw);
  }
}

// A boot sector whose sectors a track or heads do not account for its own volume (9 sectors a
// track, one head, one sector a track on a 1.44 MB diskette of 2880 sectors) is not believed
// over the tracks: the disk lists as its raw image does.
TEST_F(ImageGeometryTest, ABootSectorThatCannotHoldItsVolumeYieldsToTheTracks) {
  const std::vector<uint8_t> disk = FileBytes(Raw("hd.img", 1440));
  for (const auto& [what, at, value] : {std::tuple{"9 sectors a track", 24, 9}, std::tuple{"one head", 26, 1},
                                        std::tuple{"one sector a track", 24, 1}}) {
    SCOPED_TRACE(what);
    std::vector<uint8_t> lying = disk;
    lying[at] = static_cast<uint8_t>(value);
    const std::string raw = Path("lying.img");
    WriteBytes(raw, AsString(lying));
    const std::vector<Text> names = ToolNames(raw);
    ASSERT_EQ(names.size(), 21u);
    std::vector<std::string> images;
    for (const auto& [kind, ending] :
         {std::pair{"imd", ".imd"}, std::pair{"tele", ".td0"}, std::pair{"copyqm", ".cqm"}}) {
      images.push_back(Dsktrans(raw, kind, "ibm1440", Path(std::string("lying") + ending)));
    }
    // A flux image, whose cylinder 0 alone is decoded when the geometry is taken.
    images.push_back(
        testing::WriteFluxImage(lying, {80, 2, 18}, testing::FluxWriting::Scp, Path("lying.scp")));
    for (const std::string& image : images) {
      SCOPED_TRACE(image);
      EXPECT_EQ(Root(image).Names(), names);
      ExpectTheRawDisk(image, raw);
    }
  }
}

TEST_F(ImageGeometryTest, ADiskWithoutAParameterBlockTakesTheCountMostTracksHold) {
  // A DOS 1.x diskette of 160 KB: no parameter block, its format told by the FAT's media byte.
  const std::string raw = Raw("old.img", 160);
  std::vector<uint8_t> bytes = FileBytes(raw);
  std::fill(bytes.begin() + 3, bytes.begin() + 62, 0);
  ASSERT_EQ(bytes[kSector], 0xFE);
  WriteBytes(raw, AsString(bytes));
  const std::vector<Text> names = Root(raw).Names();
  ASSERT_EQ(names.size(), 21u);
  // A track past the last cylinder holds a stray ninth sector.
  const std::string imd = Path("old.imd");
  WriteBytes(imd, ImdFile(bytes, {40, 1, 8}) + ImdTrack(40, 0, {9}, kSector, 0xF6));
  EXPECT_EQ(Root(imd).Names(), names);
  ExpectTheRawDisk(imd, raw);
}

}  // namespace
}  // namespace tagmora
