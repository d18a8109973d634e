#pragma once
// A track's sectors over every revolution of it: each revolution's cells (from its flux through
// the data separator, or a bitcell image's own) searched for sectors, a sector's first read with
// a good CRC kept.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/images/flux/mfm_sectors.h"
#include "platform/images/flux/track_image.h"

namespace tagmora {

struct TrackSector {
  uint8_t cylinder = 0, head = 0, number = 0, sizeCode = 0;  // as its ID gives them
  bool good = false;                                         // a revolution read its data with a matching CRC
  bool dataFound = false;                                    // a revolution found its data mark
  std::vector<uint8_t> data;                                 // when good
};

struct DecodedTrack {
  std::vector<TrackSector> sectors;  // in the order first found
  bool flux = false;                 // a revolution held flux (or cells)
  bool recorded = false;             // a revolution held a recording: cells of a width, many
  size_t syncs = 0;                  // runs of A1 sync marks, over every revolution
  size_t decoded = 0;                // revolutions of the file begun
  size_t passes = 0;                 // passes over the whole track (a revolution, or kLongestPassNs of it)
  size_t silent = 0;                 // passes in a row, the last ones, that found no sector's ID
  size_t transitions = 0;            // flux transitions decoded (a bitcell image's: its 1 cells)
  // Where decoding goes on: of revolution `decoded - 1`, the intervals decoded when it was left
  // before its end (0: it was decoded to its end); and the flux the last pass ended in the middle
  // of a sector with, which the next pass begins with (in ticks of `tailTickNs`).
  size_t resume = 0;
  std::vector<uint32_t> tail;
  double tailTickNs = 0;
  // The start of the file's first revolution (ticks of `openingTickNs`), and whether the last
  // revolution's tail was read on into it.
  std::vector<uint32_t> opening;
  double openingTickNs = 0;
  bool wrapped = false;

  // The sector with that ID; null when no revolution found it.
  const TrackSector* Find(uint8_t cylinder, uint8_t head, uint8_t number, uint8_t sizeCode) const;
  // Lets go of the flux kept for decoding to go on, once no more of the track is decoded.
  void DropFlux() {
    tail = {};
    opening = {};
  }
};

// A revolution whose cells hold fewer transitions than this holds no recording (a real track
// holds tens of thousands): it is an unreadable track, not a disk of another kind.
inline constexpr size_t kLeastRecording = 1000;

// The most flux one pass decodes: a turn of a 300 rpm drive is 200 ms, and holds 100,000
// intervals at most (a high-density track of zeros, every interval two 1 us cells). A revolution
// that lasts longer or holds more (an index-less stream of many turns, or a file made to cost) is
// decoded in passes of this, each going on from the one before, so that two silent ones end it.
inline constexpr double kLongestPassNs = 220e6;
inline constexpr size_t kMostPassFlux = size_t{1} << 17;

// The most passes a track is decoded in: five revolutions, as flux readers capture for a worn
// disk, and one to spare. What so many could not read is bad, and a file made to cost (every turn
// full of sync marks or of sectors whose data is bad) costs a few times a good one, not a turn
// for each revolution it claims.
inline constexpr size_t kMostPasses = 6;

// The cells of one revolution: a bitcell image's own, or those of its flux at the cell width the
// flux shows (none when it shows none).
CellStream CellsOf(const Revolution& revolution);

// Adds one revolution's sectors to the track.
void AddPass(DecodedTrack& track, MfmPass pass);

// Adds one pass of a revolution to the track: its cells searched for sectors (a flux's, begun with
// the tail the last pass left, and of kLongestPassNs and kMostPassFlux at most; the rest is left
// in `track.resume`).
void AddRevolution(DecodedTrack& track, const Revolution& revolution);

// Where a disk's tracks come from, decoded: read from the file as a read needs them (FileTracks),
// or decoded as an archive's stream went by (StreamedTracks, streamed_flux.h).
class TrackDecoding {
 public:
  virtual ~TrackDecoding() = default;
  // Decodes more of the drive's track at `cylinder` and `head` into `track` (which holds what was
  // decoded of it before: none at first) until `done` holds for it or nothing more can be
  // decoded. Returns 0 or the file's error.
  [[nodiscard]] virtual int Decode(uint32_t cylinder, uint32_t head, DecodedTrack& track,
                                   const std::function<bool(const DecodedTrack&)>& done) = 0;
  // The heads the file holds tracks of (1 or 2).
  virtual uint32_t Heads() const = 0;
};

// Reads and decodes the revolutions of the drive's track at `cylinder` and `head` of `file` after
// what `track` holds already, a pass at a time, until `done` holds for the track, none is left,
// kMostPasses were decoded, or two passes in a row found no sector's ID (no turn of a track that
// holds sectors is so lost: a file of flux that holds none takes no longer than a good one). Each
// pass of flux begins with the end of the one before it, so a sector that lies across the end of
// a revolution (a capture that does not begin at the index, a stream without index pulses) is
// read whole; one that the last revolution ends in is read on into the first. Returns 0 or the
// file's error.
[[nodiscard]] int DecodeRevolutions(TrackFile& file, uint32_t cylinder, uint32_t head, DecodedTrack& track,
                                    const std::function<bool(const DecodedTrack&)>& done);

// A file's tracks, each read a revolution at a time as its decoding goes on.
class FileTracks : public TrackDecoding {
 public:
  explicit FileTracks(std::unique_ptr<TrackFile> file) : file_(std::move(file)) {}
  [[nodiscard]] int Decode(uint32_t cylinder, uint32_t head, DecodedTrack& track,
                           const std::function<bool(const DecodedTrack&)>& done) override {
    return DecodeRevolutions(*file_, cylinder, head, track, done);
  }
  uint32_t Heads() const override { return file_->Heads(); }

 private:
  std::unique_ptr<TrackFile> file_;
};

}  // namespace tagmora
