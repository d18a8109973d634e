#pragma once
// The bytes of a disk, read where they lie: an image file or a block device.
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
  // Reads `length` bytes at `offset`. Returns 0, 158 when any of them lies beyond the end of
  // the disk, 152 when the drive holds no disk, or 162 when the read fails.
  [[nodiscard]] virtual int Read(uint64_t offset, uint8_t* into, size_t length) = 0;
};

// Opens the source of one search; returns 0 or the DOS error of opening it.
using SectorSourceOpener = std::function<int(std::unique_ptr<SectorSource>& source)>;

// Opens an image file or a block device read-only. Returns 0 with the source, 5 when the user
// may not read it, or 152 when it cannot be opened otherwise or the drive holds no disk.
[[nodiscard]] int OpenSectorFile(const std::string& path, std::unique_ptr<SectorSource>& source);

}  // namespace tagmora
