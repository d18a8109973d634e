#pragma once
// The bytes of a disk as a raw image of it holds them: read where they lie (an image file or a
// block device), or decoded into memory from one of the image formats.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos_errors.h"

namespace tagmora {

class SectorSource {
 public:
  virtual ~SectorSource() = default;
  // Reads `length` bytes at `offset`. Returns 0, kSectorNotFound when any of them lies beyond the
  // end of the disk or in a sector the image holds no readable data for, kDataError in a sector it
  // records as read with a data error, kUnknownMedia on a boot track of sectors of another size
  // than the disk's, kDriveNotReady when the drive holds no disk, or kGeneralFailure when the read
  // fails or the image file is damaged there (a sector that fails the check value stored with it).
  [[nodiscard]] virtual int Read(uint64_t offset, uint8_t* into, size_t length) = 0;

  // The words for `code`, an error a read of this disk returned, where what the disk was read
  // from tells more than the code does (a flux image's "not a PC disk"); empty otherwise.
  virtual std::string Problem(int /*code*/) const { return ""; }

  // What the disk was read from, as the image forms' table names it ("raw", "ImageDisk"), "device"
  // for a block device, "ImageDisk in zip" for an image of an archive; set by whoever opened it.
  std::string form = "raw";
};

// Opens the source of one search; returns 0 or the DOS error of opening it.
using SectorSourceOpener = std::function<int(std::unique_ptr<SectorSource>& source)>;

}  // namespace tagmora
