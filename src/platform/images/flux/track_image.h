#pragma once
// One track as a flux or bitcell image file holds it, revolution by revolution, and the file
// seen as its tracks: what the forms' readers give the decoder.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/images/flux/cell_stream.h"

namespace tagmora {

// One revolution of a track, from one index pulse to the next (or what the file holds of it).
struct Revolution {
  std::vector<uint32_t> intervals;  // a flux image: the ticks between transitions
  double tickNs = 0;                // the length of a tick
  CellStream cells;                 // a bitcell image: the cells themselves
};

struct TrackImage {
  std::vector<Revolution> revolutions;  // none: the file holds no flux for the track
};

// The bytes of an image file, read where they lie.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  virtual uint64_t Size() const = 0;
  // Reads `length` bytes at `offset`, which lie in the file: 0 or the error of reading it.
  [[nodiscard]] virtual int Read(uint64_t offset, uint8_t* into, size_t length) = 0;
};

// A flux or bitcell image file, read a track at a time, a revolution at a time: a disk decodes a
// track's revolutions only until its sectors read well, and reads no more of the file.
class TrackFile {
 public:
  virtual ~TrackFile() = default;
  // How many revolutions the file holds of the track at the drive's `cylinder` and `head`: 0 with
  // the count (0 when the file holds no such track), kGeneralFailure when the file is damaged
  // there, or the error of reading the file.
  [[nodiscard]] virtual int Revolutions(uint32_t cylinder, uint32_t head, size_t& count) = 0;
  // Reads revolution `revolution` (below the count) of that track: 0 with it, or an error as
  // Revolutions gives.
  [[nodiscard]] virtual int ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution,
                                           Revolution& read) = 0;
  // The heads the file holds tracks of (1 or 2).
  virtual uint32_t Heads() const = 0;
  // The drive's cylinder and head of each track the file holds, in the order their bytes lie in
  // it (front to back, as a stream goes by); empty for a file of many files.
  virtual std::vector<std::pair<uint32_t, uint32_t>> TracksInFileOrder() const { return {}; }
};

// A track file whose tracks are read whole (a stream file is read front to back): the last two
// tracks read (a cylinder's) are kept for their revolutions.
class WholeTrackFile : public TrackFile {
 public:
  // Reads the track at the drive's `cylinder` and `head`: 0 with its revolutions (none when the
  // file holds no such track), or an error as Revolutions gives.
  [[nodiscard]] virtual int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) = 0;

  [[nodiscard]] int Revolutions(uint32_t cylinder, uint32_t head, size_t& count) override;
  [[nodiscard]] int ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution,
                                   Revolution& read) override;

 private:
  struct Kept {
    bool loaded = false;
    uint32_t cylinder = 0, head = 0;
    TrackImage track;
  };
  // The kept track at `cylinder` and `head`, read when it is not kept (in place of the older).
  [[nodiscard]] int Load(uint32_t cylinder, uint32_t head, const TrackImage*& track);

  Kept kept_[2];
  size_t older_ = 0;
};

// Every revolution of a track, read at once.
[[nodiscard]] int ReadEveryRevolution(TrackFile& file, uint32_t cylinder, uint32_t head, TrackImage& track);

}  // namespace tagmora
