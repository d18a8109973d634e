// The stages flux images are decoded in, each on its own, with the flux and bitcell fixtures an
// independent flux tool wrote from known diskettes: a form's reader gives a track's
// revolutions, the cell width comes from the flux, the data separator gives cells, the sync
// marks, IDs and data come from the cells and must be the raw image's sectors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/images/flux/crc16.h"
#include "platform/images/flux/flux_cells.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/flux/hfe_file.h"
#include "platform/images/flux/kryoflux_set.h"
#include "platform/images/flux/kryoflux_stream.h"
#include "platform/images/flux/mfm_sectors.h"
#include "platform/images/flux/scp_file.h"
#include "platform/images/flux/track_decoder.h"
#include "support/flux_files.h"
#include "support/image_files.h"
#include "support/mfm_track.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::FileBytes;
using testing::FluxFixture;
using testing::TempDir;

std::unique_ptr<TrackFile> Opened(const std::string& path) {
  std::unique_ptr<DiskFile> disk;
  EXPECT_EQ(DiskFile::Open(path, disk), 0) << path;
  auto bytes = std::make_unique<DiskFileBytes>(std::move(disk));
  std::vector<uint8_t> start(3);
  EXPECT_EQ(bytes->Read(0, start.data(), start.size()), 0);
  std::unique_ptr<TrackFile> file;
  const int code =
      IsScpFile(start) ? ScpFile::Open(std::move(bytes), file) : HfeFile::Open(std::move(bytes), file);
  EXPECT_EQ(code, 0) << path;
  return file;
}

// The sectors of a track of a raw image of `perTrack` sectors a track and two heads.
std::vector<std::vector<uint8_t>> RawTrack(const std::vector<uint8_t>& raw, int perTrack, int cylinder,
                                           int head) {
  std::vector<std::vector<uint8_t>> sectors;
  for (int n = 0; n < perTrack; ++n) {
    const size_t at = ((static_cast<size_t>(cylinder) * 2 + head) * perTrack + n) * 512;
    sectors.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                         raw.begin() + static_cast<std::ptrdiff_t>(at + 512));
  }
  return sectors;
}

// Holds one pass over a track to the raw image's track: every sector once, by number, good.
void ExpectRawTrack(const MfmPass& pass, const std::vector<uint8_t>& raw, int perTrack, int cylinder,
                    int head) {
  const auto expected = RawTrack(raw, perTrack, cylinder, head);
  ASSERT_EQ(pass.sectors.size(), expected.size());
  std::vector<bool> seen(expected.size(), false);
  for (const SectorRead& sector : pass.sectors) {
    SCOPED_TRACE(static_cast<int>(sector.number));
    EXPECT_EQ(sector.cylinder, cylinder);
    EXPECT_EQ(sector.head, head);
    EXPECT_EQ(sector.sizeCode, 2);
    ASSERT_GE(sector.number, 1);
    ASSERT_LE(sector.number, perTrack);
    EXPECT_FALSE(seen[sector.number - 1]);
    seen[sector.number - 1] = true;
    EXPECT_TRUE(sector.dataGood);
    EXPECT_FALSE(sector.deleted);
    EXPECT_EQ(sector.data, expected[sector.number - 1]);
  }
}

TEST(FluxStagesTest, TheIbmCrcOfTheCheckStringAndOfAnIdWithItsOwnCrc) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0x29B1);
  // Cylinder 0, head 0, sector 1, 512 bytes, as the controller writes it, then its CRC.
  const uint8_t id[] = {0xA1, 0xA1, 0xA1, 0xFE, 0, 0, 1, 2, 0xCA, 0x6F};
  EXPECT_EQ(Crc16(id), 0);
}

struct ScpCase {
  const char* image;
  const char* raw;
  int perTrack;
  size_t revolutions;
  double cellNs;  // the cells the tool wrote
};

class ScpFixtureTest : public ::testing::TestWithParam<ScpCase> {
 protected:
  TempDir temp;
};

TEST_P(ScpFixtureTest, EveryRevolutionOfATrackDecodesToTheRawImagesSectors) {
  const ScpCase& c = GetParam();
  const std::vector<uint8_t> raw = FileBytes(FluxFixture(temp, c.raw));
  std::unique_ptr<TrackFile> scp = Opened(FluxFixture(temp, c.image));
  EXPECT_EQ(scp->Heads(), 2u);
  for (const auto& [cylinder, head] : {std::pair{0, 0}, {0, 1}, {1, 0}, {39, 1}}) {
    SCOPED_TRACE(cylinder * 2 + head);
    TrackImage track;
    ASSERT_EQ(ReadEveryRevolution(*scp, cylinder, head, track), 0);
    ASSERT_EQ(track.revolutions.size(), c.revolutions);
    for (const Revolution& revolution : track.revolutions) {
      EXPECT_EQ(revolution.tickNs, 25);
      // A revolution of a 300 rpm drive (or 360) is 200 ms (166.7) of flux.
      double ns = 0;
      for (const uint32_t interval : revolution.intervals) ns += interval * revolution.tickNs;
      EXPECT_NEAR(ns / 1e6, c.cellNs == 1000 && c.perTrack == 15 ? 166.7 : 200, 1);
      const double cellNs = MfmCellNs(revolution.intervals, revolution.tickNs);
      EXPECT_NEAR(cellNs, c.cellNs, c.cellNs / 100);
      const CellStream cells = FluxCells(revolution.intervals, revolution.tickNs, cellNs);
      EXPECT_NEAR(static_cast<double>(cells.count), ns / c.cellNs, ns / c.cellNs / 1000);
      ExpectRawTrack(ReadMfmPass(cells), raw, c.perTrack, cylinder, head);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScpFixtureTest,
                         ::testing::Values(ScpCase{"hd144.scp", "hd144.img", 18, 3, 1000},
                                           ScpCase{"dd720.scp", "dd720.img", 9, 2, 2000},
                                           ScpCase{"dd360-360rpm.scp", "dd360.img", 9, 2, 2000},
                                           ScpCase{"hd12.scp", "hd12.img", 15, 2, 1000}));

TEST(FluxStagesTest, TheCellWidthIsFoundAtEachDataRateAndDriveSpeed) {
  TempDir temp;
  TrackImage track;
  ASSERT_EQ(ReadEveryRevolution(*Opened(FluxFixture(temp, "dd720.scp")), 0, 0, track), 0);
  const std::vector<uint8_t> raw = FileBytes(FluxFixture(temp, "dd720.img"));
  const std::vector<uint32_t>& written = track.revolutions[0].intervals;
  // The same flux as a drive turning 360 rpm reads it (300 kbit/s cells), or 5 % fast or slow.
  for (const double speed : {1.2, 1.05, 0.95}) {
    SCOPED_TRACE(speed);
    std::vector<uint32_t> read;
    for (const uint32_t interval : written)
      read.push_back(static_cast<uint32_t>(std::lround(interval / speed)));
    const double cellNs = MfmCellNs(read, 25);
    EXPECT_NEAR(cellNs, 2000 / speed, 20);
    ExpectRawTrack(ReadMfmPass(FluxCells(read, 25, cellNs)), raw, 9, 0, 0);
  }
  EXPECT_EQ(MfmCellNs({}, 25), 0);
  // Noise: lengths spread evenly, none common enough to be a cell length.
  std::vector<uint32_t> noise;
  for (uint32_t n = 0; n < 20000; ++n) noise.push_back(40 + n * 7919 % 600);
  EXPECT_EQ(MfmCellNs(noise, 25), 0);
}

TEST(FluxStagesTest, TheDataSeparatorFollowsADriveThatSpeedsUpAndSlowsDownAcrossTheTurn) {
  TempDir temp;
  TrackImage track;
  ASSERT_EQ(ReadEveryRevolution(*Opened(FluxFixture(temp, "hd144.scp")), 0, 1, track), 0);
  const std::vector<uint8_t> raw = FileBytes(FluxFixture(temp, "hd144.img"));
  // 6 % faster at the start of the turn to 6 % slower at its end: no fixed cell width reads it.
  const std::vector<uint32_t>& written = track.revolutions[0].intervals;
  std::vector<uint32_t> drifting;
  for (size_t n = 0; n < written.size(); ++n) {
    const double speed = 1.06 - 0.12 * static_cast<double>(n) / static_cast<double>(written.size());
    drifting.push_back(static_cast<uint32_t>(std::lround(written[n] / speed)));
  }
  ExpectRawTrack(ReadMfmPass(FluxCells(drifting, 25, MfmCellNs(drifting, 25))), raw, 18, 0, 1);
}

TEST(FluxStagesTest, AGapWithoutFluxGivesABoundedRunOfEmptyCells) {
  // Two transitions a second apart: 16 empty cells, then the loop starts afresh.
  const std::vector<uint32_t> intervals = {80, 80, 40000000, 80, 80};
  const CellStream cells = FluxCells(intervals, 25, 1000);
  std::string text;
  for (size_t n = 0; n < cells.count; ++n) text += cells.Cell(n) != 0 ? '1' : '0';
  EXPECT_EQ(text, "0101" + std::string(16, '0') + "1" + "0101");
}

TEST(FluxStagesTest, BothHfeVersionsHoldTheRawImagesTracks) {
  TempDir temp;
  struct Case {
    const char* image;
    const char* raw;
    int perTrack;
  };
  for (const Case& c : {Case{"hd144.hfe", "hd144.img", 18}, Case{"hd144-v3.hfe", "hd144.img", 18},
                        Case{"dd720.hfe", "dd720.img", 9}, Case{"dd360.hfe", "dd360.img", 9}}) {
    SCOPED_TRACE(c.image);
    const std::vector<uint8_t> raw = FileBytes(FluxFixture(temp, c.raw));
    std::unique_ptr<TrackFile> hfe = Opened(FluxFixture(temp, c.image));
    EXPECT_EQ(hfe->Heads(), 2u);
    for (const auto& [cylinder, head] : {std::pair{0, 0}, {0, 1}, {39, 1}}) {
      TrackImage track;
      ASSERT_EQ(ReadEveryRevolution(*hfe, cylinder, head, track), 0);
      ASSERT_EQ(track.revolutions.size(), 1u);
      ExpectRawTrack(ReadMfmPass(CellsOf(track.revolutions[0])), raw, c.perTrack, cylinder, head);
    }
    TrackImage past;
    EXPECT_EQ(ReadEveryRevolution(*hfe, 200, 0, past), 0);
    EXPECT_TRUE(past.revolutions.empty());
  }
}

TEST(FluxStagesTest, HfeVersionThreeOpcodesAreCarriedOut) {
  // Bytes as the file holds them, least significant cell first: 0Fh is F0h (no-op), 4Fh F2h
  // (a bit rate, one byte after it), CFh F3h (skip bits: 4, then keep the last four cells of
  // the byte), 2Fh F4h (random cells).
  const std::vector<uint8_t> side = {0x01, 0x0F, 0x4F, 0x55, 0xCF, 0x20, 0xF0, 0x2F, 0x80};
  CellStream cells;
  ASSERT_TRUE(HfeCells(side, true, cells));
  std::string text;
  for (size_t n = 0; n < cells.count; ++n) text += cells.Cell(n) != 0 ? '1' : '0';
  EXPECT_EQ(text,
            "10000000"
            "1111"
            "00000000"
            "00000001");
  // In v1 they are cells like any other.
  ASSERT_TRUE(HfeCells(side, false, cells));
  EXPECT_EQ(cells.count, side.size() * 8);
  // Cut short: a bit rate without its byte, skip bits without theirs.
  EXPECT_FALSE(HfeCells(std::vector<uint8_t>{0x00, 0x4F}, true, cells));
  EXPECT_FALSE(HfeCells(std::vector<uint8_t>{0xCF, 0x20}, true, cells));
  EXPECT_FALSE(HfeCells(std::vector<uint8_t>{0xCF, 0x00, 0xFF}, true, cells));  // skip none
}

TEST(FluxStagesTest, AKryoFluxStreamFileHoldsItsTracksRevolutionsAtTheBoardsSampleClock) {
  TempDir temp;
  const std::string first = testing::KryoFluxFixtureSet(temp);
  const std::vector<uint8_t> raw = FileBytes(FluxFixture(temp, "hd144.img"));
  std::string prefix;
  ASSERT_TRUE(KryoFluxPrefix(first, prefix));
  EXPECT_EQ(prefix, temp.path() + "/hd144-kf/track");
  KryoFluxSet set(prefix);
  EXPECT_EQ(set.Heads(), 2u);
  for (const auto& [cylinder, head] : {std::pair{0, 0}, {0, 1}, {79, 1}}) {
    TrackImage track;
    ASSERT_EQ(set.ReadTrack(cylinder, head, track), 0);
    ASSERT_EQ(track.revolutions.size(), 2u);
    for (const Revolution& revolution : track.revolutions) {
      EXPECT_NEAR(revolution.tickNs, 1e9 / 24027428.5714286, 1e-6);
      double ns = 0;
      for (const uint32_t interval : revolution.intervals) ns += interval * revolution.tickNs;
      EXPECT_NEAR(ns / 1e6, 200, 0.5);
      ExpectRawTrack(ReadMfmPass(CellsOf(revolution)), raw, 18, cylinder, head);
    }
  }
  TrackImage missing;
  EXPECT_EQ(set.ReadTrack(80, 0, missing), 0);
  EXPECT_TRUE(missing.revolutions.empty());
}

TEST(FluxStagesTest, StreamFilesAreNamedByCylinderAndHead) {
  std::string prefix;
  EXPECT_TRUE(KryoFluxPrefix("/d/track00.0.raw", prefix));
  EXPECT_EQ(prefix, "/d/track");
  EXPECT_TRUE(KryoFluxPrefix("disk_79.1.RAW", prefix));
  EXPECT_EQ(prefix, "disk_");
  EXPECT_TRUE(KryoFluxPrefix("00.0.raw", prefix));
  EXPECT_EQ(prefix, "");
  for (const char* other : {"track00.2.raw", "track0.0.raw", "track00.0.img", "track0a.0.raw", ".raw"})
    EXPECT_FALSE(KryoFluxPrefix(other, prefix)) << other;
  EXPECT_EQ(KryoFluxTrackName("/d/track", 2, 1), "/d/track02.1.raw");
}

// A stream of flux codes of each kind, with out-of-band blocks around them.
std::vector<uint8_t> Stream(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> stream;
  for (const auto& part : parts) stream.insert(stream.end(), part.begin(), part.end());
  return stream;
}
std::vector<uint8_t> Index(uint32_t position) {
  return {0x0D,
          0x02,
          12,
          0,
          static_cast<uint8_t>(position),
          static_cast<uint8_t>(position >> 8),
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0};
}

TEST(FluxStagesTest, KryoFluxCodesAndBlocks) {
  const std::vector<uint8_t> info = {0x0D, 0x04, 9, 0, 's', 'c', 'k', '=', '2', '5', 'e', '6', 0};
  // Flux1 20h; Flux2 01h 02h (258); Ovl16 then Flux3 (65536 + 0102h); Nop2 and Nop3; Flux1.
  const std::vector<uint8_t> flux = {0x20, 0x01, 0x02, 0x0B, 0x0C, 0x01, 0x02, 0x09, 0xFF, 0x0A, 0, 0, 0x30};
  TrackImage track;
  ASSERT_EQ(ReadKryoFluxStream(Stream({info, flux, {0x0D, 0x0D, 0x0D, 0x0D}}), track), 0);
  ASSERT_EQ(track.revolutions.size(), 1u);  // no index: the stream as one revolution
  EXPECT_EQ(track.revolutions[0].intervals, (std::vector<uint32_t>{0x20, 258, 65536 + 258, 0x30}));
  EXPECT_DOUBLE_EQ(track.revolutions[0].tickNs, 40);  // 25 MHz, from the info block

  // A revolution from each index pulse to the next, the flux before the first and after the last
  // left out; a pulse sooner than any drive turns after the one before (here 1.3 us) is none.
  // The long flux: 40 overflows and a Flux1, 105 ms of 40 ns ticks, at stream positions 0 and 42.
  std::vector<uint8_t> turns(40, 0x0B);
  turns.push_back(0x20);
  turns.push_back(0x30);
  turns.insert(turns.end(), 40, 0x0B);
  turns.push_back(0x20);
  turns.push_back(0x31);
  const uint32_t longFlux = 40 * 65536 + 0x20;
  ASSERT_EQ(ReadKryoFluxStream(Stream({info, Index(0), turns, Index(41), Index(42), Index(83)}), track), 0);
  ASSERT_EQ(track.revolutions.size(), 2u);
  EXPECT_EQ(track.revolutions[0].intervals, std::vector<uint32_t>{longFlux});
  EXPECT_EQ(track.revolutions[1].intervals, (std::vector<uint32_t>{0x30, longFlux}));

  // Stream end where the stream is, and where it is not.
  const std::vector<uint8_t> end = {0x0D, 0x03, 8, 0, 13, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ReadKryoFluxStream(Stream({flux, end}), track), 0);
  std::vector<uint8_t> wrongEnd = end;
  wrongEnd[4] = 12;
  EXPECT_EQ(ReadKryoFluxStream(Stream({flux, wrongEnd}), track), kGeneralFailure);
  // Cut short: inside a Flux3, inside a block's header, a block longer than the file.
  EXPECT_EQ(ReadKryoFluxStream(std::vector<uint8_t>{0x20, 0x0C, 0x01}, track), kGeneralFailure);
  EXPECT_EQ(ReadKryoFluxStream(std::vector<uint8_t>{0x20, 0x0D, 0x02, 12}, track), kGeneralFailure);
  EXPECT_EQ(ReadKryoFluxStream(std::vector<uint8_t>{0x0D, 0x04, 0xFF, 0xFF, 's'}, track), kGeneralFailure);
  // Nothing but blocks: no flux, no revolution.
  ASSERT_EQ(ReadKryoFluxStream(Stream({info, Index(0)}), track), 0);
  EXPECT_TRUE(track.revolutions.empty());
}

TEST(FluxStagesTest, ARevolutionsFirstGoodReadOfASectorWins) {
  const auto read = [](uint8_t number, bool found, bool good, uint8_t fill) {
    SectorRead sector;
    sector.number = number;
    sector.sizeCode = 2;
    sector.dataFound = found;
    sector.dataGood = good;
    if (good) sector.data.assign(512, fill);
    return sector;
  };
  DecodedTrack track;
  AddPass(track, {{read(1, true, false, 0), read(2, true, true, 0x22), read(3, false, false, 0)}, 3});
  AddPass(track, {{read(1, true, true, 0x11), read(2, true, true, 0x99), read(4, true, false, 0)}, 3});
  AddPass(track, {{read(1, true, true, 0x77)}, 1});
  EXPECT_EQ(track.syncs, 7u);
  ASSERT_EQ(track.sectors.size(), 4u);
  const auto first = [&](uint8_t number) { return track.Find(0, 0, number, 2); };
  EXPECT_TRUE(first(1)->good);
  EXPECT_EQ(first(1)->data[0], 0x11);  // bad on the first turn, good on the second
  EXPECT_EQ(first(2)->data[0], 0x22);
  EXPECT_FALSE(first(3)->good);  // an ID without data
  EXPECT_FALSE(first(3)->dataFound);
  EXPECT_FALSE(first(4)->good);  // data bad on its only turn
  EXPECT_TRUE(first(4)->dataFound);
  EXPECT_EQ(track.Find(0, 0, 1, 3), nullptr);  // another size is another sector
}

// A clock cell written wrong changes no data bit, so the CRCs still check; the read says which
// field's cells break MFM's clock rule.
TEST(FluxStagesTest, ASectorReadSaysWhetherItsCellsKeepTheClockBits) {
  struct Case {
    const char* what;
    size_t byte;  // of the track, whose first clock cell is turned over (0: none)
    bool idKept, dataKept;
  };
  // 80 bytes of gap, the ID field's zeros and sync marks (15), its mark; its data field's mark 60
  // bytes on.
  constexpr size_t kIdMark = 80 + 15, kDataMark = kIdMark + 44;
  for (const Case& each : {Case{"none", 0, true, true}, Case{"ID's mark", kIdMark, false, true},
                           Case{"ID's cylinder", kIdMark + 1, false, true},
                           Case{"a data byte", kDataMark + 1 + 100, true, false},
                           Case{"the data's CRC", kDataMark + 1 + 512 + 1, true, false}}) {
    SCOPED_TRACE(each.what);
    const std::vector<uint8_t> data(512, 0x81);
    CellStream cells = testing::MfmTrackCells({{0x81, 0, 1, 2, data}});
    if (each.byte != 0) cells.bytes[each.byte * 2] ^= 0x80;  // the byte's first cell, a clock
    const MfmPass pass = ReadMfmPass(cells, {true});
    ASSERT_EQ(pass.sectors.size(), 1u);
    EXPECT_TRUE(pass.sectors[0].dataGood);
    EXPECT_EQ(pass.sectors[0].idClocksKept, each.idKept);
    EXPECT_EQ(pass.sectors[0].dataClocksKept, each.dataKept);
  }
}

// Two revolutions of one track, as a file gives them.
class TwoTurns : public TrackFile {
 public:
  explicit TwoTurns(Revolution turn) : turn_(std::move(turn)) {}
  int Revolutions(uint32_t, uint32_t, size_t& count) override {
    count = 2;
    return 0;
  }
  int ReadRevolution(uint32_t, uint32_t, size_t, Revolution& read) override {
    read = turn_;
    return 0;
  }
  uint32_t Heads() const override { return 1; }

 private:
  Revolution turn_;
};

// The bits of a data field (its mark, data and CRC) read with the data bit at `dropped` left out,
// as the cells of a seam guessed two cells shorter than it was give them: every bit after it one
// earlier, the gap's first bit (0) last. Returns the CRC over them, A1h sync marks first: 0 when
// the field read so checks.
uint16_t CrcWithBitDropped(const std::vector<uint8_t>& field, size_t dropped) {
  std::vector<uint8_t> read = {0xA1, 0xA1, 0xA1};
  read.resize(3 + field.size());
  const auto bit = [&](size_t n) { return n < field.size() * 8 && ((field[n / 8] >> (7 - n % 8)) & 1) != 0; };
  for (size_t n = 0; n < field.size() * 8; ++n) {
    if (bit(n < dropped ? n : n + 1)) read[3 + n / 8] |= static_cast<uint8_t>(0x80u >> (n % 8));
  }
  return Crc16(read);
}

// A data field of `data` (512 bytes), its mark and CRC.
std::vector<uint8_t> DataField(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> field = {0xFB};
  field.insert(field.end(), data.begin(), data.end());
  const std::vector<uint8_t> checked = [&] {
    std::vector<uint8_t> all = {0xA1, 0xA1, 0xA1};
    all.insert(all.end(), field.begin(), field.end());
    return all;
  }();
  const uint16_t crc = Crc16(checked);
  field.push_back(static_cast<uint8_t>(crc >> 8));
  field.push_back(static_cast<uint8_t>(crc));
  return field;
}

// Sets data bytes 200 and 201 so that the field checks read as it was and also with its bit
// `dropped` left out: the CRC is affine in those 16 bits, so they are solved for over GF(2). (The
// bytes after the bit cannot serve: the field's own CRC, shifted with them, undoes what they add.)
bool CraftTwoWayData(std::vector<uint8_t>& data, size_t dropped) {
  const auto crcOf = [&](uint16_t x) {
    data[200] = static_cast<uint8_t>(x >> 8);
    data[201] = static_cast<uint8_t>(x);
    return CrcWithBitDropped(DataField(data), dropped);
  };
  const uint16_t base = crcOf(0);
  // Rows of [column bits | value]: column i is what bit i of x adds to the CRC.
  std::array<uint32_t, 16> rows{};
  for (int i = 0; i < 16; ++i) {
    const uint16_t column = crcOf(static_cast<uint16_t>(1u << i)) ^ base;
    for (int r = 0; r < 16; ++r) rows[r] |= ((column >> r) & 1u) << i;
  }
  for (int r = 0; r < 16; ++r) rows[r] |= ((base >> r) & 1u) << 16;
  // Reduced to echelon form; a column without a pivot is a bit left 0.
  std::array<int, 16> pivotOf{};
  int row = 0;
  for (int col = 0; col < 16 && row < 16; ++col) {
    int pivot = row;
    while (pivot < 16 && ((rows[pivot] >> col) & 1u) == 0) ++pivot;
    if (pivot == 16) continue;
    std::swap(rows[row], rows[pivot]);
    for (int r = 0; r < 16; ++r)
      if (r != row && ((rows[r] >> col) & 1u) != 0) rows[r] ^= rows[row];
    pivotOf[row++] = col;
  }
  uint16_t x = 0;
  for (int r = 0; r < row; ++r) x |= static_cast<uint16_t>(((rows[r] >> 16) & 1u) << pivotOf[r]);
  return crcOf(x) == 0;
}

// A capture that keeps no time across its revolutions' ends: the sector each end cuts is read
// across the seam with the first interval after it at each length it may have had. A guess
// reads the data shifted from the seam on; one whose CRC checks only by chance (here made to, a
// field that checks both ways) is no sector: a track of sectors that read whole elsewhere keeps
// the cut one bad rather than wrong. The same seam of plain data reads the sector, and so does a
// seam whose lost time held a clock's transition.
TEST(FluxStagesTest, ASectorReadAcrossAGuessedSeamIsNeverAnotherData) {
  enum class Seam { Plain, CheckingShifted, ClockLost };
  for (const Seam seam : {Seam::Plain, Seam::CheckingShifted, Seam::ClockLost}) {
    SCOPED_TRACE(static_cast<int>(seam));
    std::vector<testing::WrittenSector> sectors;
    for (uint8_t n = 1; n <= 9; ++n) {
      std::vector<uint8_t> data(512);
      for (size_t b = 0; b < data.size(); ++b) data[b] = static_cast<uint8_t>(b * 7 + n * 13);
      sectors.push_back({0, 0, n, 2, data});
    }
    // Sector 5's byte 300 begins 1, 0, 1: transitions 4 cells apart, the seam between them; or
    // is 0: transitions of its clocks 2 cells apart, the seam after the third and one of them lost.
    std::vector<uint8_t>& cut = sectors[4].data;
    cut[300] = seam == Seam::ClockLost ? 0x00 : 0xA5;
    // The data field's bit of byte 300's second data bit (after the mark's 8).
    const size_t dropped = 8 + 300 * 8 + 1;
    if (seam == Seam::CheckingShifted) {
      ASSERT_TRUE(CraftTwoWayData(cut, dropped));
      ASSERT_EQ(CrcWithBitDropped(DataField(cut), dropped), 0);
    } else {
      ASSERT_NE(CrcWithBitDropped(DataField(cut), dropped), 0);
    }
    const CellStream cells = testing::MfmTrackCells(sectors);
    // 80 bytes of gap, then each sector's 628: ID field 22, gap 22, the data field's zeros and
    // sync marks 15, its mark 1.
    const size_t byte300 = (80 + 4 * 628 + 22 + 22 + 15 + 1 + 300) * 16;
    // Clock 0, 1, clock 0, 0, clock 0, 1; or clock 1, 0 three times.
    ASSERT_EQ(cells.Sixteen(byte300) >> 10, seam == Seam::ClockLost ? 0b101010u : 0b010001u);
    // Each revolution begins at the cell after its fifth (the time from the transition before it
    // lost); of the zeros, without the clock's transition before it.
    CellStream turned;
    const size_t from = byte300 + 5;
    for (size_t n = 0; n < cells.count; ++n) {
      const size_t at = (from + n) % cells.count;
      turned.Push(cells.Cell(at) != 0);
    }
    Revolution turn;
    turn.tickNs = 25;
    turn.intervals = testing::CellsAsFlux(turned, 2000, 25);
    if (seam == Seam::ClockLost) turn.intervals.pop_back();
    TwoTurns file(turn);
    DecodedTrack track;
    const auto allGood = [](const DecodedTrack& decoded) {
      size_t good = 0;
      for (const TrackSector& sector : decoded.sectors) good += sector.good ? 1 : 0;
      return good == 9;
    };
    ASSERT_EQ(DecodeRevolutions(file, 0, 0, track, allGood), 0);
    for (uint8_t n = 1; n <= 9; ++n) {
      const TrackSector* sector = track.Find(0, 0, n, 2);
      ASSERT_NE(sector, nullptr) << int{n};
      if (n == 5 && seam == Seam::CheckingShifted) {
        // Read shifted, it checks as well as read right: no read of it is sure.
        EXPECT_FALSE(sector->good) << (sector->data == sectors[4].data ? "read right" : "read as other data");
        EXPECT_TRUE(sector->dataFound);
        continue;
      }
      ASSERT_TRUE(sector->good) << int{n};
      EXPECT_EQ(sector->data, sectors[n - 1].data) << int{n};
    }
  }
}
}  // namespace
}  // namespace tagmora
