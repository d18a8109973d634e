#include "print/destination.h"

#include <filesystem>
#include <optional>

#include "platform/host/host_path.h"
#include "platform/sinks/device_sink.h"
#include "platform/sinks/file_sink.h"
#include "platform/sinks/one_run_file_sink.h"
#include "platform/text.h"
#include "print/cups_destination.h"
#include "print/drawn_sinks.h"
#include "print/sink_made_beside.h"
#include "proof/label_stock.h"
#include "proof/page_files.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;

Destination Refuse(std::string why) {
  return {nullptr, std::move(why), "", false, nullptr, nullptr};
}

}  // namespace

std::string OutputFileProblem(const std::string& path, const std::vector<KeptFile>& kept) {
  const HostPathKind kind = KindOfHostPath(path);
  if (kind == HostPathKind::Directory) return OutputKindProblem(path, kind);
  if (kind == HostPathKind::Missing && path.starts_with("/dev/")) return "there is no device " + path;
  if (std::string problem = KeptFileProblem(path, kept); !problem.empty()) return problem;
  // A disk is never written over, named as an input or not: `-o *.img` is the first image.
  if (std::string problem = DiskImageProblem(path); !problem.empty()) return problem;
  if (std::string problem = OutputKindProblem(path, kind); !problem.empty()) return problem;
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

std::string StockProblem(const std::string& stock, const Destination& destination) {
  const LabelStock* named = StockNamed(stock);
  if (named == nullptr || !named->OneLabelAPage() || !destination.takesPcl) return "";
  return stock +
         " is a label printer's stock, one label a page, and a label printer takes no PCL: print it to "
         "a .pdf or .png file or a cups: queue, not to " +
         destination.description;
}

Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            std::vector<KeptFile> keptFiles, Modules& modules,
                            const EndSignalCheck& endSignal, DrawingLoad drawing, PrintFileRuns runs) {
  // A cups: queue prints each run drawn as a PDF; without the drawing module or the page fonts it
  // is refused.
  const bool drawnForCups = IsDrawnCupsQueue(value);
  DocumentComposer toPdf;
  if (drawnForCups) {
    std::string problem;
    PageDrawing* drawing = modules.Drawing(problem);
    if (drawing != nullptr) toPdf = PdfComposer(*drawing, problem);
    if (!toPdf) return Refuse("\"" + value + "\": " + problem);
  }
  if (std::optional<CupsDestination> cups = OpenCupsDestination(value, modules, toPdf, "", endSignal)) {
    return Destination{std::move(cups->sink), std::move(cups->refusal), std::move(cups->description),
                       !drawnForCups, nullptr};
  }
  const std::string path = AbsoluteHostPath(value, startupDirectory);
  auto guard = std::make_shared<OutputGuard>(std::move(keptFiles));
  const std::vector<KeptFile>& kept = guard->Kept();
  const bool pdf = EndsWithNoCase(path, ".pdf");
  if (pdf || EndsWithNoCase(path, ".png")) {
    std::string problem = OutputFileProblem(path, kept);
    if (problem.empty() && !pdf) problem = ProofPagesProblem(path, *guard);
    if (!problem.empty()) return Refuse(problem);
    const auto make = [&modules, path, pdf, guard](std::string& refusal) -> std::unique_ptr<PrinterSink> {
      PageDrawing* drawing = modules.Drawing(refusal);
      if (drawing == nullptr) {
        refusal = path + ": " + refusal;
        return nullptr;
      }
      return pdf ? MakePdfSink(*drawing, path, refusal, guard) : MakePngSink(*drawing, path, refusal, guard);
    };
    Destination out;
    // Where the module and the fonts are installed, they may load beside the caller's start;
    // elsewhere they load now, so that a refusal says why they cannot.
    if (drawing == DrawingLoad::Beside && modules.DrawingInstalled()) {
      auto beside = std::make_unique<SinkMadeBeside>(make);
      out.madeBeside = beside.get();
      out.sink = std::move(beside);
    } else {
      out.sink = make(out.refusal);
    }
    out.description = path + (pdf ? " (PDF)" : " (PNG proof)");
    out.guard = std::move(guard);
    return out;
  }
  switch (KindOfHostPath(path)) {
    case HostPathKind::CharacterDevice:
      if (IsOwnTerminal(path)) return Refuse(path + " is the terminal the program runs in");
      [[fallthrough]];
    case HostPathKind::Fifo:
      if (std::string problem = KeptFileProblem(path, kept); !problem.empty()) return Refuse(problem);
      return {std::make_unique<DeviceSink>(path), "", path, true, nullptr};
    default: break;
  }
  if (std::string problem = OutputFileProblem(path, kept); !problem.empty()) return Refuse(problem);
  if (runs == PrintFileRuns::One)
    return {std::make_unique<OneRunFileSink>(path, guard), "", path, true, guard};
  return {std::make_unique<FileSink>(path, guard), "", path, true, guard};
}

}  // namespace tagmora
