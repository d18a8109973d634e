#pragma once
// Flux and bitcell images inside an archive or compressed stream, which can only be read front
// to back: each track is decoded as its bytes go by and only its sectors are kept, so a 90 MB
// capture of a diskette needs a track's memory, not the file's. A KryoFlux stream set inside an
// archive is its files met one by one, in whatever order the archive holds them, one disk.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/image_forms.h"
#include "platform/images/disk_geometry.h"
#include "platform/images/flux/track_decoder.h"
#include "platform/images/flux/track_image.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// An archive's file read front to back.
class ForwardBytes {
 public:
  virtual ~ForwardBytes() = default;
  // Reads the next bytes, up to `most`: 0 with how many (`got`: 0 at the end), or the error of
  // damaged data.
  [[nodiscard]] virtual int Read(uint8_t* into, size_t most, size_t& got) = 0;
};

// The tracks of a disk decoded as its file went by, handed to its FluxDisk as they were kept.
class StreamedTracks : public TrackDecoding {
 public:
  explicit StreamedTracks(uint32_t heads) : heads_(heads) {}

  // Decodes a track that the file holds, until it reads well: every revolution of cylinder 0's
  // tracks (nothing tells yet what they hold), then once cylinder 0 is kept, until each track holds
  // its geometry's sectors.
  [[nodiscard]] int Add(TrackFile& file, uint32_t cylinder, uint32_t head);

  [[nodiscard]] int Decode(uint32_t cylinder, uint32_t head, DecodedTrack& track,
                           const std::function<bool(const DecodedTrack&)>& done) override;
  uint32_t Heads() const override { return heads_; }

 private:
  uint32_t heads_;
  std::map<std::pair<uint32_t, uint32_t>, DecodedTrack> kept_;
  bool learnt_ = false;  // whether cylinder 0's geometry is known
  DiskGeometry geometry_;
};

// Decodes the flux or bitcell image of `form` (SuperCard Pro or HFE) whose file `bytes` reads
// front to back, every track of it as it goes by. `size` is the file's size where the archive
// says it, else UINT64_MAX. Returns 0 with the disk, or kGeneralFailure for a damaged file.
[[nodiscard]] int DecodeStreamedImage(const ImageForm& form, ForwardBytes& bytes, uint64_t size,
                                      std::unique_ptr<SectorSource>& disk);

// The KryoFlux stream sets of an archive, their files added as the walk meets them.
class StreamedSets {
 public:
  // Takes the stream file named `name` in the archive ("box/track00.0.raw") whose bytes are
  // `stream` (more than kLargestKryoFluxStream of them: a damaged set): false, taking nothing, for
  // a name no set's file has.
  [[nodiscard]] bool Add(const std::string& name, std::span<const uint8_t> stream);

  struct Set {
    std::string name;  // its first file's ("box/track00.0.raw"), as a folder names it
    int code = 0;      // 0, or the error of a damaged stream file of it
    std::unique_ptr<SectorSource> disk;
  };
  // The sets, each one disk, in the order their first file was met; the sets are let go.
  std::vector<Set> Finish();

 private:
  struct Building {
    std::string prefix;
    int code = 0;
    std::unique_ptr<StreamedTracks> tracks;
  };
  std::vector<Building> sets_;
};

}  // namespace tagmora
