#pragma once
// SuperCard Pro (.scp) flux images: a 16-byte header ("SCP", version, disk type, revolutions a
// track, first and last track, flags, bit-cell width, heads, resolution, a checksum of the rest of
// the file), a table of 168 track offsets (a track is cylinder * 2 + head; a single-sided image
// leaves the other head's entries 0, or in the legacy layout numbers its tracks one after
// another), and per track "TRK", its number and, for every revolution, its index time, its count
// of flux intervals and their offset. The intervals are big-endian 16-bit counts of 25 ns x
// (resolution + 1) ticks, a 0 adding 65,536 to the next. Extension blocks and the footer are
// passed over. The checksum is not held to the file: it covers every track, and only the tracks
// a read needs are read; each sector's CRC guards what is decoded.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/images/flux/track_image.h"

namespace tagmora {

bool IsScpFile(std::span<const uint8_t> start);

class ScpFile : public TrackFile {
 public:
  // Reads the header and the track table of the SCP file in `bytes`: 0 with the file, or
  // kGeneralFailure when they are damaged (cut short, no revolutions, a bit-cell width other
  // than 8 or 16 bits).
  [[nodiscard]] static int Open(std::unique_ptr<ImageBytes> bytes, std::unique_ptr<TrackFile>& file);

  // kGeneralFailure for a track header or flux that lies past the end of the file, a track header
  // without its signature and number, or more flux than any drive reads in a track.
  [[nodiscard]] int Revolutions(uint32_t cylinder, uint32_t head, size_t& count) override;
  [[nodiscard]] int ReadRevolution(uint32_t cylinder, uint32_t head, size_t revolution,
                                   Revolution& read) override;
  uint32_t Heads() const override { return sides_ == 1 ? 1 : 2; }
  std::vector<std::pair<uint32_t, uint32_t>> TracksInFileOrder() const override;

 private:
  static constexpr size_t kTracks = 168;

  struct Entry {
    uint32_t count, offset;  // of a revolution's flux, from the track's header
  };
  explicit ScpFile(std::unique_ptr<ImageBytes> bytes) : bytes_(std::move(bytes)) {}
  // Reads the header of the track at `number` in the table, when it is not the one kept.
  [[nodiscard]] int Header(uint64_t number);

  std::unique_ptr<ImageBytes> bytes_;
  std::array<uint32_t, kTracks> offsets_{};
  size_t tracks_ = 0;  // entries of the table in use
  uint8_t revolutions_ = 0;
  uint8_t sides_ = 0;         // the header's heads: 0 both, 1 the first only, 2 the second only
  bool consecutive_ = false;  // a single-sided image in the legacy layout
  bool wide_ = true;          // 16-bit intervals; else 8-bit
  double tickNs_ = 25;
  // The header of the last track read: where in the table, where in the file, its revolutions.
  uint64_t headerOf_ = UINT64_MAX;
  uint64_t start_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace tagmora
