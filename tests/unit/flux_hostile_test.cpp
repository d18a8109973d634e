// Flux and bitcell image files damaged and crafted as a hostile tester would: cut anywhere,
// offsets and counts past the end or up to 2^32 - 1, revolutions of one flux, of no flux or of
// 10^8, chains of overflow zeros, track lists pointing outside, streams without index pulses or
// with blocks longer than the file. Each is an error of its disk (or, where the damage lies
// outside what a listing reads, the listing), never a crash, and no read reaches past what the
// file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fat/disk_image.h"
#include "platform/fat/fat_search.h"
#include "platform/images/flux/flux_disk.h"
#include "support/fat_tools.h"
#include "support/flux_files.h"
#include "support/image_files.h"
#include "support/mfm_track.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::FileBytes;
using testing::FluxFixture;
using testing::TempDir;

using Bytes = std::vector<uint8_t>;

void PutLe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int n = 0; n < 4; ++n) bytes.at(at + n) = static_cast<uint8_t>(value >> (8 * n));
}
uint32_t Le32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes.at(at)} | uint32_t{bytes.at(at + 1)} << 8 | uint32_t{bytes.at(at + 2)} << 16 |
         uint32_t{bytes.at(at + 3)} << 24;
}

// The root listing's code and names of the disk at `path`.
struct Listed {
  int code = 0;
  std::vector<std::string> names;
  bool operator==(const Listed&) const = default;
};
void PrintTo(const Listed& listed, std::ostream* out) {
  *out << "code " << listed.code << ", " << listed.names.size() << " names";
}

Listed ListedAt(const std::string& path) {
  Listed listed;
  std::unique_ptr<SectorSource> opened;
  if ((listed.code = OpenDiskImage(path, nullptr, opened)) != 0) return listed;
  const std::shared_ptr<SectorSource> source(std::move(opened));
  SearchPath search;
  search.drive = 'A';
  search.mask = "*.*";
  std::unique_ptr<DiskListing> listing;
  if ((listed.code = FindFirstOnFat(source, search, 0x37, listing)) != 0) return listed;
  SearchRecord record;
  while ((listed.code = listing->Next(record)) == 0) listed.names.push_back(record.name);
  if (listed.code == kNoMoreFiles) listed.code = 0;
  return listed;
}

class FluxHostileTest : public ::testing::Test {
 protected:
  Listed ListedBytes(const Bytes& bytes, const std::string& name = "h.scp") {
    const std::string path = temp.path() + "/" + name;
    testing::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return ListedAt(path);
  }
  TempDir temp;
};

TEST_F(FluxHostileTest, AnScpFileDamagedAnywhereIsAnErrorOfItsDisk) {
  // The disk's first two cylinders: what its root listing reads.
  const std::string scp = testing::ScpFirstTracks(FluxFixture(temp, "hd144.scp"), temp.path() + "/t.scp", 4);
  const Bytes good = FileBytes(scp);
  const Listed expected = ListedBytes(good);
  ASSERT_EQ(expected.code, 0);
  ASSERT_EQ(expected.names.size(), 32u);
  const uint32_t track0 = Le32(good, 16), track1 = Le32(good, 20);
  const size_t revolutions = good[5];
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int code;
  };
  const auto field = [&](size_t at, uint32_t value) {
    return [at, value](Bytes& b) { PutLe32(b, at, value); };
  };
  const auto revolution = [&](uint32_t track, size_t n) { return track + 4 + 12 * n; };
  const Case cases[] = {
      {"no revolutions", [](Bytes& b) { b[5] = 0; }, kGeneralFailure},
      {"more revolutions than the tracks hold", [](Bytes& b) { b[5] = 255; }, kGeneralFailure},
      {"a bit-cell width of 12 bits", [](Bytes& b) { b[9] = 12; }, kGeneralFailure},
      {"a third head", [](Bytes& b) { b[10] = 3; }, kGeneralFailure},
      {"the boot track past the end", field(16, 0xFFFFFFFF), kGeneralFailure},
      {"the boot track at the table", field(16, 16), kGeneralFailure},
      {"the boot track missing", field(16, 0), kSectorNotFound},
      {"the root's track past the end", field(20, static_cast<uint32_t>(good.size())), kGeneralFailure},
      {"a flux count of 2^32 - 1", field(revolution(track0, 0) + 4, 0xFFFFFFFF), kGeneralFailure},
      {"a flux count of 10^8", field(revolution(track0, 1) + 4, 100000000), kGeneralFailure},
      {"flux past the end", field(revolution(track1, 2) + 8, 0xFFFFFFF0), kGeneralFailure},
      {"a track header without its signature", [&](Bytes& b) { b[track1] = 'X'; }, kGeneralFailure},
      {"a track header with another track's number", [&](Bytes& b) { b[track0 + 3] = 7; }, kGeneralFailure},
      {"revolutions of no flux",
       [&](Bytes& b) {
         for (size_t n = 0; n < revolutions; ++n) PutLe32(b, revolution(track0, n) + 4, 0);
       },
       kSectorNotFound},
      {"revolutions of one flux",
       [&](Bytes& b) {
         for (size_t n = 0; n < revolutions; ++n) PutLe32(b, revolution(track0, n) + 4, 1);
       },
       kSectorNotFound},
      {"revolutions of overflow zeros",
       [&](Bytes& b) {
         for (size_t n = 0; n < revolutions; ++n) {
           const size_t data = track0 + Le32(b, revolution(track0, n) + 8);
           std::memset(b.data() + data, 0, 2 * size_t{Le32(b, revolution(track0, n) + 4)});
         }
       },
       kSectorNotFound},
      {"the checksum wrong (it is not read)", field(12, 0x12345678), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = good;
    c.damage(damaged);
    const Listed listed = ListedBytes(damaged);
    if (c.code == 0) {
      EXPECT_EQ(listed, expected);
    } else {
      EXPECT_EQ(listed.code, c.code);
    }
  }
  // Cut short anywhere: inside the header or the table, a track's header or its flux; past the
  // tracks the listing reads, the listing is whole.
  for (size_t at : {size_t{3}, size_t{15}, size_t{100}, size_t{track0 + 10}, size_t{track0 + 5000},
                    size_t{track1 + 3}, size_t{track1 + 300000}, good.size() - 1}) {
    SCOPED_TRACE(at);
    const Listed listed = ListedBytes(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at)));
    if (at > Le32(good, 24)) {
      EXPECT_EQ(listed, expected);
    } else {
      EXPECT_EQ(listed.code, kGeneralFailure);
    }
  }
}

TEST_F(FluxHostileTest, AnHfeFileDamagedAnywhereIsAnErrorOfItsDisk) {
  const Bytes good = FileBytes(FluxFixture(temp, "hd144-v3.hfe"));
  const Listed expected = ListedBytes(good, "h.hfe");
  ASSERT_EQ(expected.code, 0);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int code;
  };
  const Case cases[] = {
      {"no cylinders", [](Bytes& b) { b[9] = 0; }, kGeneralFailure},
      {"three sides", [](Bytes& b) { b[10] = 3; }, kGeneralFailure},
      {"the track list past the end", [](Bytes& b) { b[18] = 0xFF, b[19] = 0xFF; }, kGeneralFailure},
      {"the boot track past the end", [](Bytes& b) { b[512] = 0xFF, b[513] = 0xFF; }, kGeneralFailure},
      {"a boot track of no bytes", [](Bytes& b) { b[514] = 0, b[515] = 0; }, kSectorNotFound},
      {"a boot track of one byte", [](Bytes& b) { b[514] = 1, b[515] = 0; }, kSectorNotFound},
      {"the boot track's first cells skip bits without their count", [](Bytes& b) { b[1024 + 255] = 0xCF; },
       kGeneralFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = good;
    c.damage(damaged);
    EXPECT_EQ(ListedBytes(damaged, "h.hfe").code, c.code);
  }
  for (size_t at : {size_t{8}, size_t{511}, size_t{520}, size_t{1024 + 7000}}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(ListedBytes(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at)), "h.hfe").code,
              kGeneralFailure);
  }
}

TEST_F(FluxHostileTest, AKryoFluxSetWithDamagedStreamsIsAnErrorOfItsDisk) {
  const std::string first = testing::KryoFluxFixtureSet(temp);
  const Listed expected = ListedAt(first);
  ASSERT_EQ(expected.code, 0);
  const Bytes good = FileBytes(first);
  // Its blocks: the info text at 0, index pulses at 79h, 16F9Fh and 2DEC4h, the stream's end.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int code;
  };
  const Case cases[] = {
      {"no index pulses (the stream read as one revolution)",
       [](Bytes& b) {
         for (const size_t at : {size_t{0x79}, size_t{0x16F9F}, size_t{0x2DEC4}})
           b[at + 1] = 0x01, b[at + 4] = 0;
         // A stream info block names where the stream is: the first one at 0.
         for (const size_t at : {size_t{0x16F9F}, size_t{0x2DEC4}}) b[at + 1] = 0x0A;
       },
       0},
      {"a block longer than the file", [](Bytes& b) { b[0x79 + 2] = 0xFF, b[0x79 + 3] = 0xFF; },
       kGeneralFailure},
      {"a stream end that is not where the stream is", [](Bytes& b) { b[0x2DED6 + 4] ^= 1; },
       kGeneralFailure},
      {"an unknown block type", [](Bytes& b) { b[0x79 + 1] = 0x33; }, 0},
      {"nothing but its info block", [](Bytes& b) { b.resize(0x79); }, kSectorNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = good;
    c.damage(damaged);
    testing::WriteBytes(first, std::string(damaged.begin(), damaged.end()));
    const Listed listed = ListedAt(first);
    if (c.code == 0) {
      EXPECT_EQ(listed, expected);
    } else {
      EXPECT_EQ(listed.code, c.code);
    }
  }
  // The root's stream cut inside its flux: less than a turn of it.
  const std::string root = temp.path() + "/hd144-kf/track00.1.raw";
  const Bytes whole = FileBytes(root);
  testing::WriteBytes(root, std::string(whole.begin(), whole.begin() + 0x500));
  EXPECT_EQ(ListedAt(first).code, kSectorNotFound);
  testing::WriteBytes(root, std::string(whole.begin(), whole.end()));
  // A stream file too large to be any track's.
  testing::WriteBytes(first, std::string(good.begin(), good.end()) + std::string(5 * 1024 * 1024, '\x30'));
  EXPECT_EQ(ListedAt(first).code, kGeneralFailure);
  // So it is inside an archive, where it is read no further than past the bound.
  testing::Shell("cd " + testing::Quoted(temp.path()) + " && zip -qr set.zip hd144-kf");
  EXPECT_EQ(ListedAt(temp.path() + "/set.zip").code, kGeneralFailure);
}

// The flux transitions a listing of the root and GAMES decodes of the disk at `path`, and its code.
size_t TransitionsOfListing(const std::string& path, int& code) {
  std::unique_ptr<SectorSource> opened;
  if ((code = OpenDiskImage(path, nullptr, opened)) != 0) return 0;
  const auto* flux = dynamic_cast<const FluxDisk*>(opened.get());
  EXPECT_NE(flux, nullptr);
  const std::shared_ptr<SectorSource> source(std::move(opened));
  for (const std::vector<Text>& directories : {std::vector<Text>{}, std::vector<Text>{"GAMES"}}) {
    SearchPath search;
    search.drive = 'A';
    search.directories = directories;
    search.mask = "*.*";
    std::unique_ptr<DiskListing> listing;
    if ((code = FindFirstOnFat(source, search, 0x37, listing)) != 0) break;
    SearchRecord record;
    while ((code = listing->Next(record)) == 0) {
    }
    if (code != kNoMoreFiles) break;
    code = 0;
  }
  return flux != nullptr ? flux->Transitions() : 0;
}

// An SCP file of one track, cylinder 0 head 0, of `revolutions` (25 ns ticks, each below 65,536).
Bytes ScpOfRevolutions(const std::vector<std::vector<uint32_t>>& revolutions) {
  Bytes file = {'S', 'C', 'P', 0x19, 0x80, static_cast<uint8_t>(revolutions.size()), 0, 0, 1, 0, 0,
                0,   0,   0,   0,    0};
  file.resize(16 + 168 * 4);
  PutLe32(file, 16, static_cast<uint32_t>(file.size()));
  const size_t header = file.size();
  file.insert(file.end(), {'T', 'R', 'K', 0});
  file.resize(file.size() + 12 * revolutions.size());
  for (size_t n = 0; n < revolutions.size(); ++n) {
    PutLe32(file, header + 4 + 12 * n + 4, static_cast<uint32_t>(revolutions[n].size()));
    PutLe32(file, header + 4 + 12 * n + 8, static_cast<uint32_t>(file.size() - header));
    for (const uint32_t ticks : revolutions[n]) {
      file.push_back(static_cast<uint8_t>(ticks >> 8));
      file.push_back(static_cast<uint8_t>(ticks));
    }
  }
  return file;
}

// Flux made to cost: revolutions fifteen times a turn's length of a recording without a sync
// mark, revolutions of intervals so short that a turn's time holds millions, sixteen revolutions
// of nothing but sync marks and IDs whose CRC fails, a stream of many turns without an index
// pulse, a stream with a pulse at every flux. Each is an error of its disk after decoding no more
// flux than a listing of a good disk does.
TEST_F(FluxHostileTest, FluxMadeToCostDecodesNoMoreThanAGoodDisksListing) {
  int code = -1;
  const size_t good = TransitionsOfListing(
      testing::ScpFirstTracks(FluxFixture(temp, "hd144.scp"), temp.path() + "/t.scp", 4), code);
  ASSERT_EQ(code, 0);
  std::mt19937 random(3);
  // Two, three or four 2 us cells at random: 512 Ki of them, 3 s of flux a revolution.
  std::vector<uint32_t> noise(size_t{1} << 19);
  for (uint32_t& ticks : noise) ticks = 80 * (2 + random() % 3);
  const std::string scp = temp.path() + "/noise.scp";
  const Bytes scpBytes = ScpOfRevolutions({noise, noise, noise, noise});
  testing::WriteBytes(scp, std::string(scpBytes.begin(), scpBytes.end()));
  // 75 ns intervals: the cells of a width of 37.5 ns, 512 Ki intervals a revolution.
  const std::vector<uint32_t> short75(size_t{1} << 19, 3);
  const std::string allShort = temp.path() + "/short.scp";
  const Bytes shortBytes = ScpOfRevolutions({short75, short75, short75, short75});
  testing::WriteBytes(allShort, std::string(shortBytes.begin(), shortBytes.end()));
  // Records of a gap's zeros, three A1 sync marks and an ID whose CRC fails, in 1 us cells.
  CellStream records;
  bool last = false;
  const auto put = [&](uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = ((byte >> bit) & 1) != 0;
      records.Push(!one && !last);
      records.Push(one);
      last = one;
    }
  };
  while (records.count < 3 * (size_t{1} << 17)) {
    for (int n = 0; n < 12; ++n) put(0);
    for (int n = 0; n < 3; ++n) records.PushBits(0x4489, 16);
    last = true;
    for (const uint8_t byte : {0xFE, 0, 0, 1, 2, 0xDE, 0xAD}) put(byte);
  }
  std::vector<uint32_t> syncs = testing::CellsAsFlux(records, 1000, 25);
  syncs.resize(size_t{1} << 17);
  const std::string endlessSync = temp.path() + "/syncs.scp";
  const Bytes syncBytes = ScpOfRevolutions(std::vector<std::vector<uint32_t>>(16, syncs));
  testing::WriteBytes(endlessSync, std::string(syncBytes.begin(), syncBytes.end()));
  // KryoFlux streams: 3 Mi flux codes of two to four 1 us cells, 9 s; a pulse at every flux.
  const std::string info = "sck=24027428.5714285";
  Bytes stream = {0x0D, 0x04, static_cast<uint8_t>(info.size()), 0};
  stream.insert(stream.end(), info.begin(), info.end());
  Bytes pulsed = stream;
  for (size_t n = 0; n < 3 * 1024 * 1024; ++n)
    stream.push_back(static_cast<uint8_t>(24 * (2 + random() % 3)));
  for (uint32_t position = 0; pulsed.size() < 4000000; ++position) {
    pulsed.insert(pulsed.end(), {0x0D, 0x02, 12, 0});
    for (int n = 0; n < 4; ++n) pulsed.push_back(static_cast<uint8_t>(position >> (8 * n)));
    pulsed.resize(pulsed.size() + 8);
    pulsed.push_back(0x30);
  }
  const std::string unpulsed = temp.Folder("unpulsed") + "/track00.0.raw";
  const std::string everyFlux = temp.Folder("pulsed") + "/track00.0.raw";
  testing::WriteBytes(unpulsed, std::string(stream.begin(), stream.end()));
  testing::WriteBytes(everyFlux, std::string(pulsed.begin(), pulsed.end()));
  struct Case {
    std::string path;
    int code;
  };
  for (const Case& c :
       {Case{scp, kUnknownMedia}, Case{allShort, kUnknownMedia}, Case{endlessSync, kSectorNotFound},
        Case{unpulsed, kUnknownMedia}, Case{everyFlux, kUnknownMedia}}) {
    SCOPED_TRACE(c.path);
    const size_t decoded = TransitionsOfListing(c.path, code);
    EXPECT_EQ(code, c.code);
    EXPECT_LE(decoded, good);
  }
}

}  // namespace
}  // namespace tagmora
