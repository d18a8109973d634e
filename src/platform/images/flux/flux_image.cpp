#include "platform/images/flux/flux_image.h"

#include "platform/images/flux/flux_disk.h"
#include "platform/images/flux/hfe_file.h"
#include "platform/images/flux/kryoflux_set.h"
#include "platform/images/flux/kryoflux_stream.h"
#include "platform/images/flux/scp_file.h"

namespace tagmora {

FluxForm FluxFormOf(std::span<const uint8_t> start) {
  if (IsScpFile(start)) return FluxForm::Scp;
  if (IsHfeFile(start)) return FluxForm::Hfe;
  if (IsKryoFluxStream(start)) return FluxForm::KryoFlux;
  return FluxForm::None;
}

int OpenFluxImage(FluxForm form, std::unique_ptr<DiskFile> file, const std::string& path,
                  std::unique_ptr<SectorSource>& source) {
  std::unique_ptr<TrackFile> tracks;
  if (form == FluxForm::KryoFlux) {
    std::string prefix;
    if (!KryoFluxPrefix(path, prefix)) return kUnknownMedia;
    tracks = std::make_unique<KryoFluxSet>(prefix);
  } else {
    auto bytes = std::make_unique<DiskFileBytes>(std::move(file));
    const int code = form == FluxForm::Scp ? ScpFile::Open(std::move(bytes), tracks)
                                           : HfeFile::Open(std::move(bytes), tracks);
    if (code != 0) return code;
  }
  source = std::make_unique<FluxDisk>(std::move(tracks));
  return 0;
}

}  // namespace tagmora
