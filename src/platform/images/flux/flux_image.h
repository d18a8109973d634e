#pragma once
// The flux and bitcell image files read as disks (rows of the forms' table,
// platform/image_forms.h): SuperCard Pro (.scp), HxC HFE v1 and v3 (.hfe) and KryoFlux stream sets
// (trackCC.H.raw), each known by its first bytes (IsScpFile, IsHfeFile, IsKryoFluxStream) and
// opened to be read a track at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/images/disk_file.h"
#include "platform/images/flux/hfe_file.h"
#include "platform/images/flux/kryoflux_stream.h"
#include "platform/images/flux/scp_file.h"
#include "platform/images/flux/track_image.h"
#include "platform/images/sector_source.h"

namespace tagmora {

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

// The forms' openers (ImageForm::openTracks). A stream set is opened by the name of one of its
// files; the file itself is not kept.
[[nodiscard]] int OpenScpTracks(std::unique_ptr<ImageBytes> bytes, const std::string& path,
                                std::unique_ptr<TrackFile>& tracks);
[[nodiscard]] int OpenHfeTracks(std::unique_ptr<ImageBytes> bytes, const std::string& path,
                                std::unique_ptr<TrackFile>& tracks);
[[nodiscard]] int OpenKryoFluxSet(std::unique_ptr<ImageBytes> bytes, const std::string& path,
                                  std::unique_ptr<TrackFile>& tracks);

}  // namespace tagmora
