#pragma once
// One track as a flux or bitcell image file holds it, revolution by revolution, and the file
// seen as its tracks: what the forms' readers give the decoder.
#include <cstddef>
#include <cstdint>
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

// A flux or bitcell image file, read a track at a time.
class TrackFile {
 public:
  virtual ~TrackFile() = default;
  // Reads the track at the drive's `cylinder` and `head`: 0 with its revolutions (none when the
  // file holds no such track), kGeneralFailure when the file is damaged there, or the error of
  // reading the file.
  [[nodiscard]] virtual int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) = 0;
  // The heads the file holds tracks of (1 or 2).
  virtual uint32_t Heads() const = 0;
};

}  // namespace tagmora
