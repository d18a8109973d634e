#include "print/destination.h"

#include <filesystem>
#include <optional>

#include "platform/device_sink.h"
#include "platform/file_sink.h"
#include "platform/host_path.h"
#include "platform/text.h"
#include "print/cups_destination.h"
#include "print/drawn_sinks.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;

Destination Refuse(std::string why) {
  return {nullptr, std::move(why), ""};
}

bool IsSettingsFile(const std::string& path, const std::string& settingsPath) {
  return path == settingsPath || SameHostFile(path, settingsPath) ||
         ResolvedHostPath(path) == ResolvedHostPath(settingsPath);
}

// Why printing into a file at `path` can never work; empty when it can.
std::string FileProblem(const std::string& path, const std::string& settingsPath) {
  const HostPathKind kind = KindOfHostPath(path);
  if (kind == HostPathKind::Directory) return path + " is a folder";
  if (kind == HostPathKind::Missing && path.starts_with("/dev/")) return "there is no device " + path;
  if (IsSettingsFile(path, settingsPath)) return path + " is the settings file";
  if (kind == HostPathKind::Other) return path + " is neither a file, a printer device nor a FIFO";
  // Another user's link is refused when the print file is opened, with access denied.
  if (kind == HostPathKind::UntrustedLink) return "";
  const std::string folder = fs::path(ResolvedHostPath(path)).parent_path().string();
  const HostPathKind folderKind = KindOfHostPath(folder);
  if (folderKind == HostPathKind::Missing) return "the folder " + folder + " does not exist";
  if (folderKind != HostPathKind::Directory) return folder + " is not a folder";
  if (kind == HostPathKind::RegularFile && !HostPathWritable(path)) return path + " cannot be written";
  if (kind == HostPathKind::Missing && !HostPathWritable(folder))
    return "the folder " + folder + " cannot be written";
  return "";
}

}  // namespace

Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            const std::string& settingsPath, const EndSignalCheck& endSignal) {
  // A cups: queue prints each run drawn as a PDF; without the page fonts it is refused.
  const bool drawnForCups = value.starts_with("cups:");
  std::string fontsMissing;
  const DocumentComposer toPdf = drawnForCups ? PdfComposer(fontsMissing) : nullptr;
  if (drawnForCups && !toPdf) return Refuse("\"" + value + "\": " + fontsMissing);
  if (std::optional<CupsDestination> cups = OpenCupsDestination(value, toPdf, "", endSignal)) {
    return Destination{std::move(cups->sink), std::move(cups->refusal), std::move(cups->description)};
  }
  const std::string path = AbsoluteHostPath(value, startupDirectory);
  const std::string settings = AbsoluteHostPath(settingsPath, startupDirectory);
  const bool pdf = EndsWithNoCase(path, ".pdf");
  if (pdf || EndsWithNoCase(path, ".png")) {
    if (std::string problem = FileProblem(path, settings); !problem.empty()) return Refuse(problem);
    Destination out;
    out.sink = pdf ? MakePdfSink(path, out.refusal) : MakePngSink(path, out.refusal);
    out.description = path + (pdf ? " (PDF)" : " (PNG proof)");
    return out;
  }
  switch (KindOfHostPath(path)) {
    case HostPathKind::CharacterDevice:
      if (IsOwnTerminal(path)) return Refuse(path + " is the terminal the program runs in");
      return {std::make_unique<DeviceSink>(path), "", path};
    case HostPathKind::Fifo: return {std::make_unique<DeviceSink>(path), "", path};
    default: break;
  }
  if (std::string problem = FileProblem(path, settings); !problem.empty()) return Refuse(problem);
  return {std::make_unique<FileSink>(path), "", path};
}

}  // namespace tagmora
