#pragma once
// The flux and bitcell image files read as disks: SuperCard Pro (.scp), HxC HFE v1 and v3 (.hfe)
// and KryoFlux stream sets (trackCC.H.raw), each known by its first bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/images/disk_file.h"
#include "platform/images/flux/track_image.h"
#include "platform/images/sector_source.h"

namespace tagmora {

enum class FluxForm { None, Scp, Hfe, KryoFlux };

FluxForm FluxFormOf(std::span<const uint8_t> start);

// The bytes of a host file, as the forms' readers read them.
class DiskFileBytes : public ImageBytes {
 public:
  explicit DiskFileBytes(std::unique_ptr<DiskFile> file) : file_(std::move(file)) {}
  uint64_t Size() const override { return file_->Size(); }
  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override {
    return file_->Read(offset, into, length);
  }

 private:
  std::unique_ptr<DiskFile> file_;
};

// Opens the image of `form` in `file`, found at the host path `path` (a stream file names its
// set), as a disk that decodes its tracks as they are read. Returns 0 with the disk, or
// kGeneralFailure for a damaged file, or kUnknownMedia for a stream file not named as a set's.
[[nodiscard]] int OpenFluxImage(FluxForm form, std::unique_ptr<DiskFile> file, const std::string& path,
                                std::unique_ptr<SectorSource>& source);

}  // namespace tagmora
