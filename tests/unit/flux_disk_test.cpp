// Flux and bitcell images as disks: each fixture (written by an independent flux tool from a
// known FAT image) lists as its raw image does; only the tracks a search reaches are read, each
// once; worn reads, scratches and erased tracks; where the sectors lie (the boot sector's
// geometry, stray IDs, a 40-track disk read in an 80-track drive); disks no PC reads.
#include "platform/images/flux/flux_disk.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fat/disk_image.h"
#include "platform/fat/fat_search.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/flux/scp_file.h"
#include "platform/images/sector_image.h"
#include "support/fat_tools.h"
#include "support/flux_files.h"
#include "support/flux_writer.h"
#include "support/image_files.h"
#include "support/mfm_track.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::FileBytes;
using testing::FluxFixture;
using testing::FluxNoise;
using testing::TempDir;
using testing::WrittenSector;

// What a disk shows: the root and GAMES listed to their ends (name, attribute, size, time), the
// label and serial; the first code that was not 0.
struct Shown {
  int code = 0;
  std::vector<std::string> root, games;
  Text label;
  std::optional<uint32_t> serial;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "code " << shown.code << ", label \"" << shown.label << "\", " << shown.root.size() << " in root, "
       << shown.games.size() << " in GAMES";
}

int ListInto(const std::shared_ptr<SectorSource>& source, std::vector<Text> directories,
             std::vector<std::string>& entries) {
  SearchPath path;
  path.drive = 'A';
  path.directories = std::move(directories);
  path.mask = "*.*";
  std::unique_ptr<DiskListing> listing;
  if (const int code = FindFirstOnFat(source, path, 0x37, listing); code != 0) return code;
  SearchRecord record;
  int code = 0;
  while ((code = listing->Next(record)) == 0) {
    entries.push_back(record.name + " " + std::to_string(record.attribute) + " " +
                      std::to_string(record.size) + " " + std::to_string(record.time));
  }
  return code == kNoMoreFiles ? 0 : code;
}

Shown ShownBy(const std::shared_ptr<SectorSource>& source) {
  Shown shown;
  VolumeInfo volume;
  shown.code = ReadFatVolume(*source, volume);
  shown.label = volume.label;
  shown.serial = volume.serial;
  if (shown.code == 0) shown.code = ListInto(source, {}, shown.root);
  if (shown.code == 0) shown.code = ListInto(source, {"GAMES"}, shown.games);
  return shown;
}

Shown ShownAt(const std::string& path) {
  std::unique_ptr<SectorSource> source;
  if (const int code = OpenDiskImage(path, nullptr, source); code != 0) {
    Shown failed;
    failed.code = code;
    return failed;
  }
  return ShownBy(std::shared_ptr<SectorSource>(std::move(source)));
}

// A track file that records the revolutions read of it.
class CountedTracks : public TrackFile {
 public:
  explicit CountedTracks(std::unique_ptr<TrackFile> file) : file_(std::move(file)) {}
  int Revolutions(uint32_t cylinder, uint32_t head, size_t& count) override {
    return file_->Revolutions(cylinder, head, count);
  }
  int ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution, Revolution& read) override {
    reads.push_back({cylinder, head, revolution});
    return file_->ReadRevolution(cylinder, head, revolution, read);
  }
  uint32_t Heads() const override { return file_->Heads(); }
  struct Read {
    uint32_t cylinder, head;
    size_t revolution;
    bool operator==(const Read&) const = default;
  };
  std::vector<Read> reads;

 private:
  std::unique_ptr<TrackFile> file_;
};

// The bytes of a file that counts what is read of it.
class CountedBytes : public ImageBytes {
 public:
  CountedBytes(const std::string& path, uint64_t& read) : read_(read) {
    std::unique_ptr<DiskFile> file;
    EXPECT_EQ(DiskFile::Open(path, file), 0);
    file_ = std::make_unique<DiskFileBytes>(std::move(file));
  }
  uint64_t Size() const override { return file_->Size(); }
  int Read(uint64_t offset, uint8_t* into, size_t length) override {
    read_ += length;
    return file_->Read(offset, into, length);
  }

 private:
  std::unique_ptr<DiskFileBytes> file_;
  uint64_t& read_;
};

// Tracks written here from a raw image, as flux (or, when `cells`, as cells), one revolution
// each; `edit` may change what a track holds before it is written.
class WrittenTracks : public WholeTrackFile {
 public:
  using Edit = std::function<void(uint32_t cylinder, uint32_t head, std::vector<WrittenSector>& sectors)>;
  WrittenTracks(const std::vector<uint8_t>& raw, uint32_t perTrack, uint32_t heads,
                const Edit& edit = nullptr)
      : heads_(heads) {
    const uint32_t cylinders = static_cast<uint32_t>(raw.size() / 512 / perTrack / heads);
    for (uint32_t c = 0; c < cylinders; ++c) {
      for (uint32_t h = 0; h < heads; ++h) {
        std::vector<WrittenSector> sectors;
        for (uint32_t n = 0; n < perTrack; ++n) {
          const size_t at = ((size_t{c} * heads + h) * perTrack + n) * 512;
          sectors.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(h), static_cast<uint8_t>(n + 1), 2,
                             std::vector<uint8_t>(raw.begin() + static_cast<std::ptrdiff_t>(at),
                                                  raw.begin() + static_cast<std::ptrdiff_t>(at + 512))});
        }
        Set(c, h, sectors, edit);
      }
    }
  }
  void Set(uint32_t c, uint32_t h, std::vector<WrittenSector> sectors, const Edit& edit = nullptr) {
    if (edit) edit(c, h, sectors);
    Revolution revolution;
    revolution.tickNs = 25;
    revolution.intervals = testing::CellsAsFlux(testing::MfmTrackCells(sectors), 1000, 25);
    tracks_[{c, h}].revolutions = {revolution};
  }
  void SetCells(uint32_t c, uint32_t h, CellStream cells) {
    Revolution revolution;
    revolution.cells = std::move(cells);
    tracks_[{c, h}].revolutions = {revolution};
  }
  void AddRevolution(uint32_t c, uint32_t h, const TrackImage& other) {
    for (const Revolution& each : other.revolutions) tracks_[{c, h}].revolutions.push_back(each);
  }
  TrackImage& At(uint32_t c, uint32_t h) { return tracks_[{c, h}]; }
  int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) override {
    reads.emplace_back(cylinder, head);
    const auto found = tracks_.find({cylinder, head});
    track = found == tracks_.end() ? TrackImage() : found->second;
    return 0;
  }
  uint32_t Heads() const override { return heads_; }
  std::vector<std::pair<uint32_t, uint32_t>> reads;

 private:
  std::map<std::pair<uint32_t, uint32_t>, TrackImage> tracks_;
  uint32_t heads_;
};

// A track file read through by a disk that does not own it.
class Borrowed : public TrackFile {
 public:
  explicit Borrowed(TrackFile& file) : file_(file) {}
  int Revolutions(uint32_t c, uint32_t h, size_t& count) override { return file_.Revolutions(c, h, count); }
  int ReadRevolution(uint32_t c, uint32_t h, size_t n, Revolution& read) override {
    return file_.ReadRevolution(c, h, n, read);
  }
  uint32_t Heads() const override { return file_.Heads(); }

 private:
  TrackFile& file_;
};

// The 512-byte sectors of `disk` that cannot be read or differ from those of `raw`.
size_t SectorsUnlike(SectorSource& disk, const std::vector<uint8_t>& raw) {
  size_t unlike = 0;
  std::vector<uint8_t> sector(512);
  for (size_t at = 0; at < raw.size(); at += sector.size()) {
    if (disk.Read(at, sector.data(), sector.size()) != 0 ||
        !std::equal(sector.begin(), sector.end(), raw.begin() + static_cast<std::ptrdiff_t>(at)))
      ++unlike;
  }
  return unlike;
}

class FluxDiskTest : public ::testing::Test {
 protected:
  // The raw fixture's bytes and what it shows.
  std::vector<uint8_t> Raw(const std::string& name) { return FileBytes(FluxFixture(temp, name)); }
  Shown RawShown(const std::string& name) { return ShownAt(FluxFixture(temp, name)); }
  static Shown ShownOn(std::unique_ptr<TrackFile> file) {
    return ShownBy(std::make_shared<FluxDisk>(std::move(file)));
  }
  static Shown ShownOn(TrackFile& tracks) { return ShownOn(std::make_unique<Borrowed>(tracks)); }

  TempDir temp;
};

TEST_F(FluxDiskTest, EachFixtureListsAsItsRawImage) {
  struct Case {
    const char* image;
    const char* raw;
  };
  const std::string set = testing::KryoFluxFixtureSet(temp);
  for (const Case& c :
       {Case{"hd144.scp", "hd144.img"}, Case{"hd144.hfe", "hd144.img"}, Case{"hd144-v3.hfe", "hd144.img"},
        Case{"dd720.scp", "dd720.img"}, Case{"dd720.hfe", "dd720.img"}, Case{"dd360-360rpm.scp", "dd360.img"},
        Case{"dd360.hfe", "dd360.img"}, Case{"hd12.scp", "hd12.img"}, Case{"", "hd144.img"}}) {
    SCOPED_TRACE(c.image);
    const Shown expected = RawShown(c.raw);
    ASSERT_EQ(expected.code, 0);
    ASSERT_GE(expected.root.size(), 10u);
    ASSERT_EQ(expected.games.size(), 3u);  // ".", ".." and one file
    EXPECT_EQ(ShownAt(*c.image == 0 ? set : FluxFixture(temp, c.image)), expected);
  }
  // Any file of a stream set names it.
  EXPECT_EQ(ShownAt(temp.path() + "/hd144-kf/track41.1.raw"), RawShown("hd144.img"));
}

TEST_F(FluxDiskTest, AListingReadsTheTracksOfTheBootSectorFatAndDirectoriesOnceAndLittleElseOfTheFile) {
  const std::string scp = FluxFixture(temp, "hd144.scp");
  uint64_t read = 0;
  std::unique_ptr<TrackFile> file;
  ASSERT_EQ(ScpFile::Open(std::make_unique<CountedBytes>(scp, read), file), 0);
  CountedTracks tracks(std::move(file));
  EXPECT_EQ(ShownOn(tracks), RawShown("hd144.img"));
  // The boot sector and FAT on cylinder 0 head 0, the root on head 1, GAMES on cylinder 1 head 1:
  // each track's first revolution, which reads well.
  EXPECT_EQ(tracks.reads, (std::vector<CountedTracks::Read>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  const uint64_t size = FileBytes(scp).size();
  EXPECT_LT(read, size / 100) << read << " of " << size;
}

TEST_F(FluxDiskTest, WornReadsOfTheDiskListAsTheRawImageUntilEveryRevolutionOfTheRootIsScratched) {
  // The disk's first two cylinders, where its boot sector, FAT, root and GAMES lie.
  const std::string scp = testing::ScpFirstTracks(FluxFixture(temp, "hd144.scp"), temp.path() + "/t.scp", 4);
  const Shown expected = RawShown("hd144.img");
  ASSERT_EQ(ShownAt(scp), expected);
  struct Case {
    const char* what;
    const char* noise;
    int code;
  };
  for (const Case& c : {
           Case{"jitter and a wobbling spindle", "--seed 7 --jitter 0.025 --wobble 0.02", 0},
           Case{"the root scratched on one turn, the boot sector on another",
                "--scratch 0:1:0:0.1:0.5 --scratch 0:0:1:0:0.9", 0},
           Case{"worn and scratched", "--seed 2 --jitter 0.025 --wobble 0.02 --scratch 0:1:2:0.1:0.5", 0},
           Case{"the root scratched on every turn",
                "--scratch 0:1:0:0.1:0.5 --scratch 0:1:1:0.1:0.5 --scratch 0:1:2:0.1:0.5", kDataError},
           Case{"the root's track erased", "--erase 0:1", kSectorNotFound},
           Case{"the boot sector's track erased", "--erase 0:0", kSectorNotFound},
           Case{"the boot sector's track scratched whole on every turn",
                "--scratch 0:0:0:0:1 --scratch 0:0:1:0:1 --scratch 0:0:2:0:1", kSectorNotFound},
       }) {
    SCOPED_TRACE(c.what);
    const Shown shown = ShownAt(FluxNoise(scp, temp.path() + "/worn.scp", c.noise));
    if (c.code == 0) {
      EXPECT_EQ(shown, expected);
    } else {
      EXPECT_EQ(shown.code, c.code);
    }
  }
}

TEST_F(FluxDiskTest, SectorsAreFoundByTheirIdsInTheBootSectorsGeometry) {
  const std::vector<uint8_t> raw = Raw("hd144.img");
  const Shown expected = ShownBy(std::make_shared<SectorImage>(raw));
  // Stray sectors: a 19th on cylinder 0, one numbered F7h, one whose ID names another cylinder,
  // sectors of another size; and the track's sectors written in another order.
  WrittenTracks stray(raw, 18, 2, [](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
    if (c == 0 && h == 1) {
      sectors.push_back({0, 1, 19, 2, std::vector<uint8_t>(512, 0xE5)});
      sectors.push_back({0, 1, 0xF7, 2, std::vector<uint8_t>(512, 0xE5)});
      sectors.insert(sectors.begin(), {5, 1, 2, 2, std::vector<uint8_t>(512, 0)});
      sectors.insert(sectors.begin(), {0, 1, 2, 1, std::vector<uint8_t>(256, 0)});
      std::reverse(sectors.begin(), sectors.end());
    }
  });
  EXPECT_EQ(ShownOn(stray), expected);

  // A 40-track disk read in an 80-track drive stepping one track at a time: each of its
  // cylinders on the drive's even tracks, every ID naming half the drive's cylinder, and on the odd
  // tracks between them (where the head lies between two) a copy of the cylinder before, nothing,
  // or a copy of the cylinder after. Only the even tracks are read.
  const std::vector<uint8_t> small = Raw("dd360.img");
  const Shown smallShown = ShownBy(std::make_shared<SectorImage>(small));
  WrittenTracks single(small, 9, 2);
  enum class Odd { Before, Nothing, After };
  for (const Odd odd : {Odd::Before, Odd::Nothing, Odd::After}) {
    SCOPED_TRACE(static_cast<int>(odd));
    WrittenTracks doubled(std::vector<uint8_t>(small.size() * 2), 9, 2);
    for (uint32_t p = 0; p < 80; ++p) {
      const uint32_t c = p % 2 == 1 && odd == Odd::After ? p / 2 + 1 : p / 2;
      for (uint32_t h = 0; h < 2; ++h) {
        const bool blank = p % 2 == 1 && (odd == Odd::Nothing || c == 40);
        doubled.At(p, h) = blank ? TrackImage() : single.At(c, h);
      }
    }
    const auto disk = std::make_shared<FluxDisk>(std::make_unique<Borrowed>(doubled));
    EXPECT_EQ(ShownBy(disk), smallShown);
    EXPECT_EQ(SectorsUnlike(*disk, small), 0u);
    for (const auto& [p, h] : doubled.reads) EXPECT_EQ(p % 2, 0u) << p;
  }

  // A boot sector that gives no geometry, or one its tracks do not hold (18 a track on a disk of
  // 9): the track's own count of sectors.
  for (const size_t field : {size_t{24}, size_t{11}}) {
    std::vector<uint8_t> odd = small;
    odd[field] = 18;
    odd[field + 1] = 0;
    WrittenTracks tracks(odd, 9, 2);
    EXPECT_EQ(ShownOn(tracks), ShownBy(std::make_shared<SectorImage>(odd))) << field;
  }
}

// A single-sided disk (180 KB: 40 cylinders of one head) in each SCP layout of one head.
TEST_F(FluxDiskTest, ASingleSidedScpFileListsAsItsRawImageInEitherLayout) {
  const std::string raw = temp.path() + "/ss.img";
  testing::Shell("mformat -f 180 -C -i " + testing::Quoted(raw) + " -v SINGLE ::");
  for (int n = 1; n <= 12; ++n) {
    testing::Shell("mcopy -i " + testing::Quoted(raw) + " " +
                   testing::Quoted(temp.File("F" + std::to_string(n) + ".TXT", std::string(n * 700, 'x'))) +
                   " ::/");
  }
  const Shown expected = ShownAt(raw);
  ASSERT_EQ(expected.code, 3);  // no GAMES on it: the root and the label are what it shows
  ASSERT_EQ(expected.root.size(), 12u);
  for (const testing::FluxWriting layout :
       {testing::FluxWriting::Scp, testing::FluxWriting::ScpLegacySingleSided}) {
    const std::string scp =
        testing::WriteFluxImage(FileBytes(raw), {40, 1, 9}, layout, temp.path() + "/ss.scp");
    const std::vector<uint8_t> bytes = FileBytes(scp);
    EXPECT_EQ(bytes[10], 1);  // the first head only
    EXPECT_EQ(ShownAt(scp), expected);
  }
}

// A capture that does not begin at the index: the sector the end of each revolution cuts is read
// across the seam of one revolution and the next (of a capture of one revolution, of its end and
// its start), wherever the turn began, and whether or not the capture kept the time across the
// seam; in an xz stream, read front to back, as well.
TEST_F(FluxDiskTest, AnScpFileNotCuedToTheIndexReadsEverySector) {
  const std::vector<uint8_t> raw = Raw("dd360.img");
  const Shown expected = ShownBy(std::make_shared<SectorImage>(raw));
  for (const uint32_t revolutions : {2u, 1u}) {
    for (const bool carried : {true, false}) {
      for (const double turn : {0.03, 0.2, 0.5, 0.97}) {
        if (revolutions == 1 && !carried) continue;  // one revolution has no seam to carry time across
        SCOPED_TRACE(std::to_string(revolutions) + " revolutions, " + std::to_string(turn) +
                     (carried ? "" : ", the time across the seam lost"));
        const std::string scp =
            testing::ScpNotIndexCued(raw, {40, 2, 9}, turn, revolutions, carried, temp.path() + "/nocue.scp");
        ASSERT_EQ(FileBytes(scp)[8] & 1, 0);
        EXPECT_EQ(ShownAt(scp), expected);
        testing::Shell("xz -0 -kf " + testing::Quoted(scp));
        EXPECT_EQ(ShownAt(scp + ".xz"), expected);
        std::unique_ptr<SectorSource> disk;
        ASSERT_EQ(OpenDiskImage(scp, nullptr, disk), 0);
        EXPECT_EQ(SectorsUnlike(*disk, raw), 0u);
      }
    }
  }
}

TEST_F(FluxDiskTest, EveryRevolutionIsReadUntilASectorReadsWell) {
  const std::vector<uint8_t> raw = Raw("hd144.img");
  const Shown expected = ShownBy(std::make_shared<SectorImage>(raw));
  const auto bad = [](uint32_t number) {
    return [number](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
      if (c == 0 && h == 1) sectors[number - 1].badData = true;
    };
  };
  // The first root sector's data bad on the first turn and good on the second.
  WrittenTracks tracks(raw, 18, 2, bad(2));
  WrittenTracks good(raw, 18, 2);
  tracks.AddRevolution(0, 1, good.At(0, 1));
  EXPECT_EQ(ShownOn(tracks), expected);
  // Bad on every turn: a data error; its ID alone, or no such sector: sector not found.
  WrittenTracks always(raw, 18, 2, bad(2));
  always.AddRevolution(0, 1, always.At(0, 1));
  EXPECT_EQ(ShownOn(always).code, kDataError);
  WrittenTracks idOnly(raw, 18, 2, [](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
    if (c == 0 && h == 1) sectors[1].noData = true;
  });
  EXPECT_EQ(ShownOn(idOnly).code, kSectorNotFound);
  WrittenTracks missing(raw, 18, 2, [](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
    if (c == 0 && h == 1) sectors.erase(sectors.begin() + 1);
  });
  EXPECT_EQ(ShownOn(missing).code, kSectorNotFound);
  WrittenTracks badBoot(raw, 18, 2, [](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
    if (c == 0 && h == 0) sectors[0].badData = true;
  });
  EXPECT_EQ(ShownOn(badBoot).code, kDataError);
}

// A track bad on every turn is read no longer than a worn disk's capture needs, however many
// revolutions the file holds of it: the boot sector's data bad on each of 3 revolutions, and on
// each of 40, is a data error either way, and the 40 cost at most twice the flux of the 3.
TEST_F(FluxDiskTest, ATrackBadOnEveryTurnCostsNoMoreForMoreRevolutions) {
  const std::vector<uint8_t> raw = Raw("hd144.img");
  size_t decoded[2] = {};
  for (const size_t revolutions : {3u, 40u}) {
    WrittenTracks tracks(raw, 18, 2, [](uint32_t c, uint32_t h, std::vector<WrittenSector>& sectors) {
      if (c == 0 && h == 0) sectors[0].badData = true;
    });
    const TrackImage one = tracks.At(0, 0);
    for (size_t n = 1; n < revolutions; ++n) tracks.AddRevolution(0, 0, one);
    const auto disk = std::make_shared<FluxDisk>(std::make_unique<Borrowed>(tracks));
    EXPECT_EQ(ShownBy(disk).code, kDataError);
    decoded[revolutions == 3 ? 0 : 1] = disk->Transitions();
  }
  EXPECT_GT(decoded[0], 0u);
  EXPECT_LE(decoded[1], 2 * decoded[0]);
}

// Only a disk whose cylinder 0 shows no IBM MFM anywhere is of another kind: a PC disk whose
// boot track alone cannot be read (a scratch, noise, an FM track) is a sector not found.
TEST_F(FluxDiskTest, ADiskThatIsNotIbmMfmIsUnknownMediaAndATrackWithoutFluxOrSectorsIsSectorNotFound) {
  const std::vector<uint8_t> raw = Raw("dd360.img");
  std::vector<WrittenSector> boot = {{0, 0, 1, 2, std::vector<uint8_t>(raw.begin(), raw.begin() + 512)}};
  // Cells of 2, 3 and 4 cells' flux at random: a recording, but no sync mark.
  CellStream noise;
  std::mt19937 random(5);
  while (noise.count < 100000) noise.PushBits(1, 2 + static_cast<int>(random() % 3));
  struct Case {
    const char* what;
    CellStream cells;
    bool bothHeads;  // else head 1 of cylinder 0 holds its IBM MFM sectors
    int code;
  };
  const Case cases[] = {
      {"FM", testing::FmTrackCells(boot), true, kUnknownMedia},
      {"an Amiga track", testing::AmigaTrackCells(11), true, kUnknownMedia},
      {"cells without a sync mark", noise, true, kUnknownMedia},
      {"an FM boot track beside IBM MFM", testing::FmTrackCells(boot), false, kSectorNotFound},
      {"an Amiga boot track beside IBM MFM", testing::AmigaTrackCells(11), false, kSectorNotFound},
      {"a boot track of noise beside IBM MFM", noise, false, kSectorNotFound},
      {"no flux", CellStream(), false, kSectorNotFound},
      {"IBM MFM without the boot sector", testing::MfmTrackCells({{0, 0, 2, 2, std::vector<uint8_t>(512)}}),
       false, kSectorNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenTracks tracks(raw, 9, 2);
    tracks.SetCells(0, 0, c.cells);
    if (c.bothHeads) tracks.SetCells(0, 1, c.cells);
    EXPECT_EQ(ShownOn(tracks).code, c.code);
  }
  WrittenTracks none(std::vector<uint8_t>(), 9, 2);
  EXPECT_EQ(ShownOn(none).code, kSectorNotFound);
}

}  // namespace
}  // namespace tagmora
