#include "batch/batch_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "batch/batch_console.h"
#include "batch/batch_run.h"
#include "batch/batch_settings.h"
#include "batch/catalogue.h"
#include "batch/sink_pages.h"
#include "platform/host_file_store.h"
#include "platform/host_io.h"
#include "platform/host_path.h"
#include "platform/text.h"
#include "print/destination.h"
#include "setup/settings_file.h"
#include "tui/dos_error.h"

namespace tagmora {
namespace {

constexpr int kNothingDone = 1;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "tagmora batch: %s\n", why.c_str());
  return kNothingDone;
}

// True for the endings of disk image files, in any case.
bool IsImageFileName(const std::string& name) {
  static constexpr std::string_view kEndings[] = {".img", ".ima", ".vfd", ".dsk", ".flp", ".144"};
  return std::ranges::any_of(kEndings, [&name](std::string_view ending) {
    return name.size() > ending.size() && EndsWithNoCase(name, ending);
  });
}

}  // namespace

std::string ExpandDisks(const std::vector<DiskArgument>& arguments, std::vector<std::string>& disks) {
  disks.clear();
  for (const DiskArgument& argument : arguments) {
    if (!argument.imageFolder) {
      disks.push_back(argument.path);
      continue;
    }
    std::vector<std::string> names;
    if (const int code = ListFolderFiles(argument.path, names); code != 0) {
      return argument.path + ": " + DosErrorMessage(code, "", "", "");
    }
    const std::string prefix = argument.path.back() == '/' ? argument.path : argument.path + "/";
    for (const std::string& name : names) {
      if (IsImageFileName(name)) disks.push_back(prefix + name);
    }
  }
  return "";
}

int RunBatchCommand(const std::vector<std::string>& arguments, const char* printerVariable,
                    const std::function<int()>& endSignal) {
  BatchOptions options;
  if (const std::string error = ParseBatchOptions(arguments, options); !error.empty()) {
    return Refuse(error + " (tagmora batch --help tells the options)");
  }
  if (options.help) {
    std::fputs(kBatchUsage, stdout);
    return 0;
  }
  Settings settings;
  if (const std::string error = LoadBatchSettings(options, settings); !error.empty()) return Refuse(error);
  std::vector<std::string> disks;
  if (const std::string error = ExpandDisks(options.disks, disks); !error.empty()) return Refuse(error);
  if (disks.empty()) return Refuse("no disk images found");

  HostFileStore files;
  std::optional<CatalogueWriter> catalogue;
  if (options.cataloguePath) {
    catalogue.emplace(files, *options.cataloguePath, options.catalogueFormat);
    if (const int code = catalogue->Open(); code != 0) {
      return Refuse(*options.cataloguePath + ": " + DosErrorMessage(code, "", "", ""));
    }
  }
  std::unique_ptr<PrinterSink> sink;
  std::optional<SinkPages> pages;
  if (!options.dryRun) {
    const std::string value =
        options.output.value_or(printerVariable != nullptr ? printerVariable : kDefaultPrinter);
    Destination destination = OpenDestination(value, files.StartupDirectory(),
                                              options.settingsPath.value_or(kSettingsFileName), endSignal);
    if (!destination.sink) {
      Refuse(value + ": " + destination.refusal);
      // A signal that ended the check ends the program as that signal.
      const int signal = endSignal ? endSignal() : 0;
      return signal != 0 ? 128 + signal : kNothingDone;
    }
    sink = std::move(destination.sink);
    pages.emplace(*sink, value);
  }
  StdioConsole console(stdout, stderr, StandardErrorIsTerminal());
  BatchRun run(options, settings, console, pages ? &*pages : nullptr, catalogue ? &*catalogue : nullptr,
               endSignal);
  return run.Run(disks);
}

}  // namespace tagmora
