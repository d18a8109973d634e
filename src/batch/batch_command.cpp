#include "batch/batch_command.h"

#include <cstdio>
#include <memory>

#include "batch/batch_console.h"
#include "batch/batch_run.h"
#include "batch/batch_settings.h"
#include "batch/catalogue.h"
#include "batch/disk_collector.h"
#include "batch/host_text.h"
#include "batch/problem_words.h"
#include "batch/sink_pages.h"
#include "model/version.h"
#include "platform/dos/cp437.h"
#include "platform/dos_errors.h"
#include "platform/host/host_file_store.h"
#include "platform/host/host_io.h"
#include "platform/host/host_path.h"
#include "platform/image_forms.h"
#include "print/cups_destination.h"
#include "print/destination.h"
#include "print/label_renderer.h"
#include "proof/label_stock.h"
#include "setup/settings_file.h"

namespace tagmora {
namespace {

constexpr int kNothingDone = 1;
constexpr int kUsageError = 2;

// What the run's outputs may never write into: every disk (the archive of "ARCHIVE:NAME") and
// the settings file.
std::vector<KeptFile> KeptInputs(const std::vector<BatchDisk>& disks, const std::string& settingsPath) {
  std::vector<KeptFile> kept{SettingsFileKept(settingsPath)};
  kept.reserve(disks.size() + 3);
  for (const BatchDisk& disk : disks) kept.push_back(InputDiskKept(DiskHostFile(disk.path), disk.path));
  return kept;
}

}  // namespace

std::string ExpandDisks(std::vector<DiskArgument> arguments, std::vector<BatchDisk>& disks) {
  disks.clear();
  disks.reserve(arguments.size());
  for (DiskArgument& argument : arguments) {
    if (!argument.imageFolder) {
      disks.emplace_back(std::move(argument.path));
      continue;
    }
    std::vector<std::string> names;
    if (const int code = ListFolderFiles(argument.path, names); code != 0) {
      return "--images: " + argument.path + ": " + ProblemWords(code, "");
    }
    const std::string prefix = argument.path.back() == '/' ? argument.path : argument.path + "/";
    for (const std::string& name : names) {
      if (ImageFormNamed(name) != nullptr) disks.emplace_back(prefix + name);
    }
  }
  return "";
}

int RunBatchCommand(std::vector<std::string> arguments, const char* printerVariable,
                    const std::string& collection, const std::function<int()>& endSignal,
                    const BatchStreams& streams, Modules& modules) {
  const auto refuse = [&streams](const std::string& why) {
    std::fprintf(streams.err, "tagmora batch: %s\n", ConsoleText(why, !streams.utf8).c_str());
    return kNothingDone;
  };
  const auto misused = [&refuse, &streams](const std::string& problem) {
    refuse(problem);
    std::fputs("Try 'tagmora batch --help' for more information.\n", streams.err);
    return kUsageError;
  };
  BatchOptions options;
  if (const std::string error = ParseBatchOptions(arguments, options); !error.empty()) return misused(error);
  std::vector<std::string>().swap(arguments);
  if (options.help || options.version) {
    if (options.help)
      std::fputs((streams.utf8 ? BatchUsage() : AsciiText(BatchUsage())).c_str(), streams.out);
    if (options.version) std::fprintf(streams.out, "Tagmora %s\n", kVersionText);
    return 0;
  }
  Settings settings;
  if (const std::string error = LoadBatchSettings(options, settings); !error.empty()) return refuse(error);
  if (const std::string problem = StartProblem(options, settings); !problem.empty()) return misused(problem);
  std::vector<BatchDisk> disks;
  if (const std::string error = ExpandDisks(std::move(options.disks), disks); !error.empty())
    return refuse(error);
  if (disks.empty()) return refuse("no disk images found");

  // Both outputs are checked before either is opened: neither may be an input, the settings
  // file or the other output.
  HostFileStore files;
  std::vector<KeptFile> kept = KeptInputs(disks, options.settingsPath.value_or(kSettingsFileName));
  const std::string cataloguePath =
      options.cataloguePath ? AbsoluteHostPath(*options.cataloguePath, files.StartupDirectory()) : "";
  // The catalogue is judged again as it takes its place, so one that became a disk meanwhile (a
  // disk copied to its name) stays that disk.
  auto catalogueGuard = options.cataloguePath ? std::make_shared<OutputGuard>(kept) : nullptr;
  HostFileStore catalogueFiles(files.StartupDirectory(), "", catalogueGuard);
  if (options.cataloguePath) {
    if (const std::string problem = OutputFileProblem(cataloguePath, kept); !problem.empty()) {
      return refuse("--catalogue: " + problem);
    }
    kept.push_back({cataloguePath, "the catalogue " + *options.cataloguePath});
  }
  const bool rowCatalogue = options.cataloguePath && (options.catalogueFormat == CatalogueFormat::Csv ||
                                                      options.catalogueFormat == CatalogueFormat::Json);
  std::string collectionPath =
      options.cataloguePath && options.catalogueFormat == CatalogueFormat::Collection ? cataloguePath : "";
  if (options.collect) {
    collectionPath = collection;
    const std::string folder = collection.substr(0, collection.rfind('/'));
    if (const int code = MakeFolders(folder); code != 0) {
      return refuse("--collect: " + folder + ": " + ProblemWords(code, ""));
    }
    if (const std::string problem = OutputFileProblem(collection, kept); !problem.empty()) {
      return refuse("--collect: " + problem);
    }
    kept.push_back({collection, "the collection " + collection});
  }
  std::unique_ptr<LabelFitter> fitter;
  if (options.fit) {
    std::string fontsMissing;
    fitter = LabelFitter::Start(modules, RelayoutOf(FullSheet(settings), settings), settings.diskSize,
                                fontsMissing);
    if (!fitter) return refuse("--fit: " + fontsMissing);
  }
  StdioConsole console(streams.out, streams.err, streams.errIsTerminal, !streams.utf8);
  // A dry run checks the destination as the run would, and then writes nothing to it.
  const char* source = options.output ? "-o: " : printerVariable != nullptr ? "TAGMORA_PRINTER: " : "";
  const std::string value =
      options.output.value_or(printerVariable != nullptr ? printerVariable : kDefaultPrinter);
  Destination destination = OpenDestination(value, files.StartupDirectory(), std::move(kept), modules,
                                            endSignal, DrawingLoad::Now, PrintFileRuns::One);
  if (!destination.sink) {
    refuse(source + destination.refusal);
    // A signal that ended the check ends the program as that signal.
    const int signal = endSignal ? endSignal() : 0;
    return signal != 0 ? 128 + signal : kNothingDone;
  }
  if (const std::string problem = StockProblem(options.stock.value_or(""), destination); !problem.empty())
    return refuse("--stock: " + problem);
  std::optional<SinkPages> pages;
  if (!options.dryRun) {
    pages.emplace(
        *destination.sink, value, [&console](const std::string& line) { console.Report(line); },
        options.stock.value_or(""), destination.guard);
  }
  std::optional<CatalogueWriter> catalogue;
  if (rowCatalogue) {
    catalogue.emplace(catalogueFiles, *options.cataloguePath, options.catalogueFormat, catalogueGuard);
    if (const int code = catalogue->Open(); code != 0) {
      // Access denied (another user's link, a file without write permission) in the words of
      // the check above, or a disk put there since.
      const std::vector<std::string> refusals = catalogueGuard->Refusals();
      return refuse("--catalogue: " + (code != kAccessDenied ? cataloguePath + ": " + ProblemWords(code, "")
                                       : refusals.empty()    ? cataloguePath + " cannot be written"
                                                             : refusals.back()));
    }
  }
  std::vector<std::unique_ptr<DiskCollector>> collectors;
  if (!collectionPath.empty()) {
    const LabelStock* stock = StockFor(options.stock.value_or(""), settings.diskSize);
    const CollectedRun facts{UtcNow(),
                             kVersionText,
                             SheetName(settings.diskSize),
                             stock != nullptr ? stock->name : "",
                             !pages               ? std::string()
                             : IsCupsQueue(value) ? value
                                                  : AbsoluteHostPath(value, files.StartupDirectory()),
                             Utf8FromCp437(settings.fileMask)};
    std::string problem;
    std::unique_ptr<CollectionWriter> writer = CollectionWriter::Open(collectionPath, facts, problem);
    if (!writer) return refuse((options.collect ? "--collect: " : "--catalogue: ") + problem);
    collectors.push_back(std::make_unique<CollectionCollector>(std::move(writer)));
  }
  if (options.cataloguePath && options.catalogueFormat == CatalogueFormat::Html) {
    std::string refusal;
    PageDrawing* drawing = modules.Drawing(refusal);
    std::unique_ptr<PageFonts> fonts = drawing != nullptr ? drawing->LoadFonts(refusal) : nullptr;
    if (!fonts) return refuse("--catalogue: the page draws its labels with " + refusal);
    auto page = std::make_unique<HtmlPageWriter>(catalogueFiles, *options.cataloguePath);
    if (const int code = page->Open(); code != 0) {
      return refuse("--catalogue: " + cataloguePath + ": " + ProblemWords(code, ""));
    }
    collectors.push_back(std::make_unique<HtmlCollector>(
        std::move(page), std::move(fonts), SheetStock(settings.diskSize), options.dryRun, catalogueGuard));
  }
  std::vector<DiskCollector*> handedOn;
  handedOn.reserve(collectors.size());
  for (const auto& collector : collectors) handedOn.push_back(collector.get());
  BatchRun run(options, settings, console, pages ? &*pages : nullptr, catalogue ? &*catalogue : nullptr,
               endSignal, fitter.get(), handedOn);
  return run.Run(disks);
}

}  // namespace tagmora
