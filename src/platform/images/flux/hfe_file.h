#pragma once
// HxC HFE bitcell images, v1 ("HXCPICFE") and v3 ("HXCHFEV3"): a 512-byte header (the format
// revision, cylinders, sides, encoding, bit rate in kbit/s, rpm, the interface mode and the block
// of the track list), the track list (for each cylinder the block its data begins at and its
// length in bytes, both sides together), and the tracks' cells in 512-byte blocks that hold 256
// bytes of side 0 and then 256 of side 1, each byte's cells least significant bit first. In v3 a
// byte F0h-F4h (with its bits so read) is an opcode: no-op, the index, a bit rate change (one
// byte follows), skip bits (a count of 1-7 and a byte, of which the cells after that many are
// kept) and random cells (a weak stretch, read as 8 empty cells).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/images/flux/track_image.h"

namespace tagmora {

bool IsHfeFile(std::span<const uint8_t> start);

class HfeFile : public WholeTrackFile {
 public:
  // Reads the header and the track list of the HFE file in `bytes`: 0 with the file, or
  // kGeneralFailure when they are damaged (cut short, no cylinders, no side or more than two).
  [[nodiscard]] static int Open(std::unique_ptr<ImageBytes> bytes, std::unique_ptr<TrackFile>& file);

  // kGeneralFailure for a track whose data lies past the end of the file, or a v3 opcode cut short.
  [[nodiscard]] int ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) override;
  uint32_t Heads() const override { return sides_; }
  std::vector<std::pair<uint32_t, uint32_t>> TracksInFileOrder() const override;

 private:
  struct Entry {
    uint32_t block, length;
  };
  explicit HfeFile(std::unique_ptr<ImageBytes> bytes) : bytes_(std::move(bytes)) {}

  std::unique_ptr<ImageBytes> bytes_;
  std::vector<Entry> tracks_;
  uint32_t sides_ = 0;
  bool v3_ = false;
  uint32_t cylinder_ = UINT32_MAX;      // whose blocks are kept
  std::vector<uint8_t> cylinderBytes_;  // both heads'
};

// The cells of one side's bytes of a track: v1 as they are, v3 with its opcodes carried out.
// False for a v3 opcode cut short by the end of the track.
[[nodiscard]] bool HfeCells(std::span<const uint8_t> side, bool v3, CellStream& cells);

}  // namespace tagmora
