#include "support/flux_writer.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/mfm_track.h"

namespace tagmora::testing {
namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Le32(Bytes& out, uint32_t value) {
  Le16(out, value & 0xFFFF);
  Le16(out, value >> 16);
}
void PutLe32(Bytes& out, size_t at, uint32_t value) {
  for (int n = 0; n < 4; ++n) out[at + n] = static_cast<uint8_t>(value >> (8 * n));
}
uint8_t Reversed(uint8_t byte) {
  uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) reversed = static_cast<uint8_t>(reversed << 1 | ((byte >> bit) & 1));
  return reversed;
}
void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A track's cells and their width: a track of more than 12 KB of sectors is high density.
struct Track {
  CellStream cells;
  double cellNs;
};
Track TrackOf(const Bytes& raw, const ImdGeometry& g, int cylinder, int head) {
  std::vector<WrittenSector> sectors;
  const uint8_t sizeCode = static_cast<uint8_t>(std::countr_zero(g.bytes) - 7);
  for (int n = 0; n < g.sectors; ++n) {
    const size_t at = ((static_cast<size_t>(cylinder) * g.heads + head) * g.sectors + n) * g.bytes;
    sectors.push_back({static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                       static_cast<uint8_t>(n + 1), sizeCode,
                       Bytes(raw.begin() + static_cast<std::ptrdiff_t>(at),
                             raw.begin() + static_cast<std::ptrdiff_t>(at + g.bytes))});
  }
  return {MfmTrackCells(sectors), g.sectors * g.bytes > 12 * 1024 ? 1000.0 : 2000.0};
}

// An SCP file of `revolutions` revolutions of each track's cells (a track of no cells left out of
// the table), `sides` in its header (0 both heads, 1 the first only).
// The flux of `flux` as an SCP file's 16-bit big-endian intervals, and their ticks.
Bytes ScpIntervals(const std::vector<uint32_t>& flux, uint32_t& ticks) {
  // Written in place: the tests write millions of these.
  Bytes data(flux.size() * 2 + 2);
  size_t at = 0;
  ticks = 0;
  for (uint32_t value : flux) {
    ticks += value;
    for (; value > 0xFFFF; value -= 0x10000) {
      data.resize(data.size() + 2);
      data[at++] = 0, data[at++] = 0;
    }
    data[at++] = static_cast<uint8_t>(value >> 8);
    data[at++] = static_cast<uint8_t>(value);
  }
  data.resize(at);
  return data;
}

// How the revolutions of an SCP file begin: at the index (flags 1, a track's cells from its
// first), or anywhere (flags 0, the cells turned), each revolution after the first with the time
// since the last transition of the one before it (`carried`), or without it, as a capture that
// keeps no time across its revolutions' ends writes them.
struct ScpTurns {
  uint8_t flags = 0x01;
  bool carried = true;
};

std::string ScpFile(const std::vector<Track>& tracks, uint32_t revolutions, const std::string& out,
                    uint8_t sides = 0, ScpTurns turns = {}) {
  const uint8_t flags = turns.flags;
  Bytes file = {'S',   'C',
                'P',   0x19,
                0x80,  static_cast<uint8_t>(revolutions),
                0,     static_cast<uint8_t>(tracks.size() - 1),
                flags, 0,
                sides, 0};
  Le32(file, 0);
  file.resize(16 + 168 * 4);
  for (size_t number = 0; number < tracks.size(); ++number) {
    if (tracks[number].cells.count == 0 && sides != 0) continue;
    const Track& track = tracks[number];
    std::vector<uint32_t> flux = CellsAsFlux(track.cells, track.cellNs, 25);
    uint32_t ticks = 0;
    const Bytes data = ScpIntervals(flux, ticks);
    // The revolutions after the first: their first interval from the last transition before it.
    Bytes later = data;
    uint32_t laterTicks = ticks;
    if (turns.carried && !flux.empty()) {
      size_t last = track.cells.count;
      while (last > 0 && track.cells.Cell(last - 1) == 0) --last;
      flux[0] += static_cast<uint32_t>(std::lround((track.cells.count - last) * track.cellNs / 25));
      later = ScpIntervals(flux, laterTicks);
    }
    PutLe32(file, 16 + 4 * number, static_cast<uint32_t>(file.size()));
    file.insert(file.end(), {'T', 'R', 'K', static_cast<uint8_t>(number)});
    for (uint32_t revolution = 0; revolution < revolutions; ++revolution) {
      Le32(file, revolution == 0 ? ticks : laterTicks);
      Le32(file, static_cast<uint32_t>(flux.size()));
      Le32(file, static_cast<uint32_t>(4 + revolutions * 12 + (revolution == 0 ? 0 : data.size()) +
                                       (revolution > 1 ? (revolution - 1) * later.size() : 0)));
    }
    for (uint32_t revolution = 0; revolution < revolutions; ++revolution) {
      const Bytes& each = revolution == 0 ? data : later;
      file.insert(file.end(), each.begin(), each.end());
    }
  }
  uint32_t sum = 0;
  for (size_t n = 16; n < file.size(); ++n) sum += file[n];
  PutLe32(file, 12, sum);
  Save(out, file);
  return out;
}

// A single-sided disk's tracks at cylinder * 2 (the other head's entries 0), or in the legacy
// layout one after another.
std::string Scp(const Bytes& raw, const ImdGeometry& g, const std::string& out, bool legacy = false) {
  std::vector<Track> tracks;
  for (int c = 0; c < g.cylinders; ++c) {
    for (int h = 0; h < (legacy ? 1 : 2); ++h)
      tracks.push_back(h < g.heads ? TrackOf(raw, g, c, h) : Track{{}, 2000});
  }
  return ScpFile(tracks, 2, out, g.heads == 1 ? 1 : 0);
}

// The cells of a turn that begins `turn` of it past where `cells` begin.
CellStream Turned(const CellStream& cells, double turn) {
  CellStream turned;
  const auto from = static_cast<size_t>(turn * static_cast<double>(cells.count));
  for (size_t n = 0; n < cells.count; ++n) {
    const size_t at = (from + n) % cells.count;
    turned.Push(cells.Cell(at) != 0);
  }
  return turned;
}

std::string Hfe(const Bytes& raw, const ImdGeometry& g, bool v3, const std::string& out) {
  const double cellNs = TrackOf(raw, g, 0, 0).cellNs;
  Bytes file(v3 ? Bytes{'H', 'X', 'C', 'H', 'F', 'E', 'V', '3'}
                : Bytes{'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E'});
  file.insert(file.end(), {0, static_cast<uint8_t>(g.cylinders), static_cast<uint8_t>(g.heads), 0});
  Le16(file, static_cast<uint32_t>(std::lround(500000 / cellNs)));  // kbit/s
  Le16(file, 300);
  file.insert(file.end(), {0x07, 0x01});
  Le16(file, 1);  // the track list's block
  file.resize(512, 0xFF);
  Bytes list, data;
  for (int c = 0; c < g.cylinders; ++c) {
    std::vector<Bytes> sides;
    for (int h = 0; h < g.heads; ++h) {
      const CellStream cells = TrackOf(raw, g, c, h).cells;
      Bytes side;
      // v3: a no-op and a bit rate (72 ticks of 36 MHz: 2 us cells) first, as their bytes are stored.
      if (v3) side = {Reversed(0xF0), Reversed(0xF2), Reversed(72)};
      for (const uint8_t byte : cells.bytes) side.push_back(Reversed(byte));
      sides.push_back(side);
    }
    const size_t sideBytes = std::max(sides[0].size(), sides.back().size());
    Le16(list, static_cast<uint32_t>(2 + data.size() / 512));
    Le16(list, static_cast<uint32_t>(sideBytes * 2));
    for (size_t block = 0; block * 256 < sideBytes; ++block) {
      for (int h = 0; h < 2; ++h) {
        const Bytes& side = sides[std::min<size_t>(h, sides.size() - 1)];
        for (size_t n = block * 256; n < block * 256 + 256; ++n)
          data.push_back(n < side.size() ? side[n] : 0x55);
      }
    }
  }
  list.resize(512, 0xFF);
  file.insert(file.end(), list.begin(), list.end());
  file.insert(file.end(), data.begin(), data.end());
  Save(out, file);
  return out;
}

std::string KryoFlux(const Bytes& raw, const ImdGeometry& g, const std::string& folder) {
  std::filesystem::create_directories(folder);
  const double clockHz = 24027428.5714285;
  for (int c = 0; c < g.cylinders; ++c) {
    for (int h = 0; h < g.heads; ++h) {
      const Track track = TrackOf(raw, g, c, h);
      const std::vector<uint32_t> flux = CellsAsFlux(track.cells, track.cellNs, 1e9 / clockHz);
      Bytes stream;
      const std::string info = "name=tests, sck=24027428.5714285, ick=3003428.5714285625";
      stream.insert(stream.end(), {0x0D, 0x04});
      Le16(stream, static_cast<uint32_t>(info.size() + 1));
      stream.insert(stream.end(), info.begin(), info.end());
      stream.push_back(0);
      uint32_t position = 0;
      const auto index = [&] {
        stream.insert(stream.end(), {0x0D, 0x02});
        Le16(stream, 12);
        Le32(stream, position);
        Le32(stream, 0);
        Le32(stream, 0);
      };
      for (int revolution = 0; revolution < 2; ++revolution) {
        index();
        for (const uint32_t value : flux) {
          if (value >= 0x0E && value <= 0xFF) {
            stream.push_back(static_cast<uint8_t>(value));
            position += 1;
          } else if (value < 0x800) {
            stream.insert(stream.end(), {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
            position += 2;
          } else {
            stream.insert(stream.end(),
                          {0x0C, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
            position += 3;
          }
        }
      }
      index();
      stream.push_back(0x30);  // a flux after the last pulse
      ++position;
      stream.insert(stream.end(), {0x0D, 0x03});
      Le16(stream, 8);
      Le32(stream, position);
      Le32(stream, 0);
      stream.insert(stream.end(), {0x0D, 0x0D, 0x0D, 0x0D});
      char name[32];
      std::snprintf(name, sizeof name, "/track%02d.%d.raw", c, h);
      Save(folder + name, stream);
    }
  }
  return folder + "/track00.0.raw";
}

}  // namespace

std::string ScpNotIndexCued(const std::vector<uint8_t>& raw, ImdGeometry g, double turn, uint32_t revolutions,
                            bool carried, const std::string& out) {
  std::vector<Track> tracks;
  for (int c = 0; c < g.cylinders; ++c) {
    for (int h = 0; h < g.heads; ++h) {
      Track track = TrackOf(raw, g, c, h);
      track.cells = Turned(track.cells, turn);
      tracks.push_back(std::move(track));
    }
  }
  return ScpFile(tracks, revolutions, out, g.heads == 1 ? 1 : 0, {0, carried});
}

std::string ScpOfCells(const std::vector<CellStream>& tracks, double cellNs, const std::string& out) {
  std::vector<Track> written;
  for (const CellStream& cells : tracks) written.push_back({cells, cellNs});
  return ScpFile(written, 1, out);
}

std::string WriteFluxImage(const std::vector<uint8_t>& raw, ImdGeometry geometry, FluxWriting form,
                           const std::string& out) {
  switch (form) {
    case FluxWriting::Scp: return Scp(raw, geometry, out);
    case FluxWriting::ScpLegacySingleSided: return Scp(raw, geometry, out, true);
    case FluxWriting::Hfe: return Hfe(raw, geometry, false, out);
    case FluxWriting::HfeV3: return Hfe(raw, geometry, true, out);
    case FluxWriting::KryoFlux: return KryoFlux(raw, geometry, out);
  }
  return out;
}

}  // namespace tagmora::testing
