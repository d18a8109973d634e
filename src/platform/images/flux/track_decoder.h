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
  size_t decoded = 0;                // revolutions decoded
  size_t silent = 0;                 // revolutions in a row, the last ones, without a sync mark
  size_t transitions = 0;            // flux transitions decoded (a bitcell image's: its 1 cells)

  // The sector with that ID; null when no revolution found it.
  const TrackSector* Find(uint8_t cylinder, uint8_t head, uint8_t number, uint8_t sizeCode) const;
};

// A revolution whose cells hold fewer transitions than this holds no recording (a real track
// holds tens of thousands): it is an unreadable track, not a disk of another kind.
inline constexpr size_t kLeastRecording = 1000;

// The cells of one revolution: a bitcell image's own, or those of its flux at the cell width the
// flux shows (none when it shows none).
CellStream CellsOf(const Revolution& revolution);

// Adds one revolution's sectors to the track.
void AddPass(DecodedTrack& track, MfmPass pass);

// Adds one revolution to the track: its cells searched for sectors.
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
// the `track.decoded` already decoded, one at a time, until `done` holds for the track, none is
// left, or two revolutions in a row held no sync mark at all (no revolution of a track that holds
// sectors is so lost: a file of flux that holds none takes no longer than a good one). Returns 0
// or the file's error.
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
