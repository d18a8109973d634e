#pragma once
// A disk read from a flux or bitcell image as a raw image of it holds its bytes, decoding only the
// tracks a read needs, each once: cylinder 0 first, whose boot sector and tracks tell where the
// sectors lie (DiskGeometry: the boot sector's sectors a track and heads, where the tracks hold
// them), then each track a read reaches. A sector is found by the cylinder, head and number of
// its ID, so stray IDs are passed over, and a 40-track disk read in an 80-track drive without
// double steps (every ID naming half the drive's cylinder) is read from every second track, as
// the IDs of the drive's track 2 tell. Only
// cylinder 0's flux, then one track's, is held at a time; the sectors decoded are kept for the
// next reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/images/disk_geometry.h"
#include "platform/images/flux/track_decoder.h"
#include "platform/images/flux/track_image.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// Where the sectors of a disk lie, from its cylinder 0 as decoded (`second`: its head 1, null
// for a file of one head): the boot sector's place and geometry (DiskGeometry). Returns 0, or the
// disk's error: kUnknownMedia for a recording without an IBM MFM sync mark on either track,
// kDataError for a boot sector bad in every revolution, kSectorNotFound for no flux or no boot
// sector.
[[nodiscard]] int CylinderZeroGeometry(const DecodedTrack& first, const DecodedTrack* second,
                                       DiskGeometry& geometry);

// Whether a track holds every sector of the geometry, each read well.
bool HoldsTrack(const DecodedTrack& track, const DiskGeometry& geometry, uint32_t cylinder, uint32_t head);

class FluxDisk : public SectorSource {
 public:
  explicit FluxDisk(std::unique_ptr<TrackDecoding> tracks) : source_(std::move(tracks)) {}
  explicit FluxDisk(std::unique_ptr<TrackFile> file)
      : source_(std::make_unique<FileTracks>(std::move(file))) {}

  // Besides the codes of SectorSource: kUnknownMedia when cylinder 0 holds a recording but no
  // IBM MFM sync mark (an FM, GCR or Amiga disk), kDataError for a sector whose data failed
  // its CRC in every revolution, kGeneralFailure for a file damaged where it was read.
  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override;
  // kUnknownMedia: not a PC disk; kSectorNotFound: a track without flux or without the sector.
  std::string Problem(int code) const override;

  // The flux transitions decoded so far.
  size_t Transitions() const { return transitions_; }

 private:
  // Decodes cylinder 0 (the boot sector's track and the one beside it) and works out the
  // geometry: 0 or the error.
  int Start();
  // Decides how many of the drive's tracks lie between two of the disk's cylinders, from the
  // first even track past cylinder 0 (on `head`, else the other) whose IDs name its own cylinder
  // (1) or half of it (2: a 40-track disk read in an 80-track drive stepping a track at a time);
  // the odd tracks of such a drive lie between two of the disk's cylinders and may hold either, or
  // nothing. The track that told is kept. 1 when none tells, or the volume needs more cylinders
  // than a 40-track disk has (a damaged track tells nothing either).
  void DecideStep(uint32_t head);
  // The track at `cylinder` and `head` of the disk, decoded when not kept yet.
  int Track(uint32_t cylinder, uint32_t head, const DecodedTrack*& track);
  // Decodes the drive's track at `physical` for the disk's `cylinder` into `track`.
  int Decode(uint32_t physical, uint32_t cylinder, uint32_t head, DecodedTrack& track);
  bool Complete(const DecodedTrack& track, uint32_t cylinder, uint32_t head) const;
  const DecodedTrack& Keep(uint32_t cylinder, uint32_t head, DecodedTrack track);

  std::unique_ptr<TrackDecoding> source_;
  bool started_ = false;
  int startCode_ = 0;
  DiskGeometry geometry_;
  uint64_t volumeSectors_ = 0;  // as the boot sector gives them
  uint32_t step_ = 0;           // the drive's tracks to one of the disk's cylinders; 0 until decided
  std::map<uint32_t, DecodedTrack> tracks_;  // by cylinder * 2 + head
  size_t keptBytes_ = 0;
  size_t transitions_ = 0;
};

}  // namespace tagmora
