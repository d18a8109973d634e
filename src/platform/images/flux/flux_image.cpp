#include "platform/images/flux/flux_image.h"

#include "platform/images/flux/kryoflux_set.h"

namespace tagmora {

int OpenScpTracks(std::unique_ptr<ImageBytes> bytes, const std::string& /*path*/,
                  std::unique_ptr<TrackFile>& tracks) {
  return ScpFile::Open(std::move(bytes), tracks);
}

int OpenHfeTracks(std::unique_ptr<ImageBytes> bytes, const std::string& /*path*/,
                  std::unique_ptr<TrackFile>& tracks) {
  return HfeFile::Open(std::move(bytes), tracks);
}

int OpenKryoFluxSet(std::unique_ptr<ImageBytes> /*bytes*/, const std::string& path,
                    std::unique_ptr<TrackFile>& tracks) {
  std::string prefix;
  if (!KryoFluxPrefix(path, prefix)) return kUnknownMedia;
  tracks = std::make_unique<KryoFluxSet>(prefix);
  return 0;
}

}  // namespace tagmora
