#include "print/destination.h"

#include <filesystem>

#include "platform/device_sink.h"
#include "platform/file_sink.h"
#include "platform/host_path.h"
#include "print/cups_destination.h"

namespace tagmora {
namespace {

std::string Absolute(const std::string& path, const std::string& base) {
  const std::filesystem::path p(path);
  return (p.is_absolute() ? p : std::filesystem::path(base) / p).lexically_normal().string();
}

}  // namespace

Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            const std::string& /*settingsPath*/) {
  // The PDF drawing of a run for cups: is not in this build yet, so cups: is refused.
  if (std::optional<CupsDestination> cups = OpenCupsDestination(value, nullptr)) {
    return Destination{std::move(cups->sink), std::move(cups->refusal)};
  }
  const std::string path = Absolute(value, startupDirectory);
  Destination out;
  switch (KindOfHostPath(path)) {
    case HostPathKind::CharacterDevice:
    case HostPathKind::Fifo: out.sink = std::make_unique<DeviceSink>(path); break;
    default: out.sink = std::make_unique<FileSink>(path); break;  // an untrusted link is refused at its open
  }
  return out;
}

}  // namespace tagmora
