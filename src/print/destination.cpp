#include "print/destination.h"

#include <filesystem>

#include "platform/device_sink.h"
#include "platform/file_sink.h"
#include "platform/host_path.h"
#include "print/cups_destination.h"
#include "print/drawn_sinks.h"
#include "print/page_files.h"

namespace tagmora {
namespace {

std::string Absolute(const std::string& path, const std::string& base) {
  const std::filesystem::path p(path);
  return (p.is_absolute() ? p : std::filesystem::path(base) / p).lexically_normal().string();
}

}  // namespace

Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            const std::string& /*settingsPath*/) {
  // A cups: queue prints each run drawn as a PDF; without the page fonts it is refused.
  std::string fontsMissing;
  const DocumentComposer toPdf = value.starts_with("cups:") ? PdfComposer(fontsMissing) : nullptr;
  if (value.starts_with("cups:") && !toPdf) return Destination{nullptr, "\"" + value + "\": " + fontsMissing};
  if (std::optional<CupsDestination> cups = OpenCupsDestination(value, toPdf)) {
    return Destination{std::move(cups->sink), std::move(cups->refusal)};
  }
  const std::string path = Absolute(value, startupDirectory);
  Destination out;
  const bool pdf = HasExtension(path, ".pdf");
  if (pdf || HasExtension(path, ".png")) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!std::filesystem::is_directory(folder, error)) {
      out.refusal = "the folder of " + path + " does not exist";
    } else if (std::filesystem::is_directory(path, error)) {
      out.refusal = path + " is a folder";
    } else {
      out.sink = pdf ? MakePdfSink(path, out.refusal) : MakePngSink(path, out.refusal);
    }
    return out;
  }
  switch (KindOfHostPath(path)) {
    case HostPathKind::CharacterDevice:
    case HostPathKind::Fifo: out.sink = std::make_unique<DeviceSink>(path); break;
    default: out.sink = std::make_unique<FileSink>(path); break;  // an untrusted link is refused at its open
  }
  return out;
}

}  // namespace tagmora
