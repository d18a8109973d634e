// The launcher: reads the platform variables, answers --help and --version, builds the
// terminal platform and runs the program on it.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/usage_text.h"
#include "modes.h"
#include "platform/disk_drive.h"
#include "platform/host/disk_path.h"
#include "platform/host/host_io.h"
#include "platform/host/host_path.h"
#include "platform/modules/loaded_modules.h"
#include "platform/terminal/end_signals.h"
#include "platform/terminal/terminal_check.h"
#include "platform/terminal/terminal_platform.h"
#include "print/destination.h"
#include "print/sink_made_beside.h"
#include "proof/label_stock.h"
#include "proof/render_command.h"
#include "setup/settings_file.h"
#include "shell/program.h"
#include "shell/program_options.h"

namespace {

using tagmora::launcher::Arguments;
using tagmora::launcher::Shown;
using tagmora::launcher::ShownLines;
using tagmora::launcher::Variable;

constexpr size_t kVariableColumn = 19;
constexpr size_t kOptionColumn = 22;

constexpr const char* kUsageBeforeOptions =
    "Usage: tagmora [OPTIONS]\n"
    "       tagmora batch [OPTIONS] DISK...   (tagmora batch --help tells more)\n"
    "       tagmora find [--catalogue FILE] [--json] PATTERN...   (find --help)\n"
    "       tagmora --render PRINTFILE OUT.pdf|OUT.png [--sheet 5.25|3.5]\n"
    "\n"
    "Quorvelle Disk Labeler: fills a sheet of diskette labels with the directory of\n"
    "a disk and prints it. Settings are kept in TAGMORA.DTA in the directory where\n"
    "it is started.\n"
    "\n"
    "Options (each wins over the variable it names):\n";

constexpr const char* kUsageBeforeDriveA =
    "\n"
    "Environment:\n";

// After the variable of drive A:, whose line lists the image forms.
constexpr const char* kUsageAfterDriveA =
    "  TAGMORA_DRIVE_B  drive B:, the same kinds (default: none; F8 offers it)\n"
    "  TAGMORA_PRINTER  where F3 prints (default: LPT1.PCL in the current folder):\n"
    "                     FILE            a print file of the printer's PCL bytes\n"
    "                     /dev/usb/lp0    a printer device, or a FIFO\n"
    "                     NAME.pdf        a PDF with a page for every print\n"
    "                     NAME.png        a proof on the label stock, a PNG a page\n"
    "                     cups:QUEUE      a CUPS queue, sent as PDF\n"
    "                     cups-raw:QUEUE  a CUPS queue, sent the PCL bytes unchanged\n"
    "                     (cups: and cups-raw: alone: the default CUPS destination)\n";

// After the variable of the stock, whose line lists the stocks.
constexpr const char* kUsageAfterStock =
    "  NO_COLOR         set and non-empty: the monochrome colour scheme\n"
    "  XDG_DATA_HOME    where the collection of batch --collect and find lies:\n"
    "                   tagmora/collection.sqlite in it (default: ~/.local/share)\n"
    "\n"
    "Keys:\n"
    "  arrows  select a label          Enter  fill the label from the disk\n"
    "  F1  help                        F2  view the disk's files\n"
    "  F3  print the filled labels     F4  clear the page\n"
    "  F5  change the label size       F6  setup parameters\n"
    "  F7  change directory            F8  change drive (with drive B:)\n"
    "  Esc cancel, or quit             Ctrl+C  end at once\n"
    "\n";

// After --render's paragraph.
constexpr const char* kUsageAfterRender =
    "\n"
    "Needs a terminal of at least 80x25 characters; a larger one shows the screen in\n"
    "its middle. In a locale that is not UTF-8 (the C locale of a serial console),\n"
    "frames are drawn with the terminal's line drawing and other symbols as ASCII,\n"
    "and every line batch mode, --render and --help write is ASCII.\n"
    "Under tmux, set a short escape-time (set -g escape-time 10) so that Escape\n"
    "answers at once.\n"
    "\n"
    "Exit status: 0 done; 1 the program could not start, or --render failed; 2 a\n"
    "usage error (batch: also some disks left out); 130 Ctrl+C.\n";

// A setting of the interactive program: its option's value, else its variable's (set and not
// empty), and which of the two it came from, as the messages name it.
struct Setting {
  std::optional<std::string> value;
  std::string from;  // "--drive-a", "TAGMORA_DRIVE_A"
};

Setting SettingOf(const tagmora::ProgramOptions& options,
                  std::optional<std::string> tagmora::ProgramOptions::*field, const char* variable) {
  if (options.*field) return {options.*field, std::string(tagmora::OptionNameOf(field))};
  if (const char* value = Variable(variable)) return {value, variable};
  return {std::nullopt, variable};
}

// What the command line and the environment set, the command line first.
struct ProgramSettings {
  Setting driveA, driveB, printer, stock;
  std::optional<std::string> settingsPath;  // --settings, as given
};

ProgramSettings SettingsOf(const tagmora::ProgramOptions& options) {
  using tagmora::ProgramOptions;
  return {.driveA = SettingOf(options, &ProgramOptions::driveA, "TAGMORA_DRIVE_A"),
          .driveB = SettingOf(options, &ProgramOptions::driveB, "TAGMORA_DRIVE_B"),
          .printer = SettingOf(options, &ProgramOptions::printer, "TAGMORA_PRINTER"),
          .stock = SettingOf(options, &ProgramOptions::stock, "TAGMORA_STOCK"),
          .settingsPath = options.settingsPath};
}

tagmora::TerminalConfig ConfigOf(const ProgramSettings& settings) {
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  if (error) start = "/";
  tagmora::TerminalConfig config;
  config.startupDirectory = start.string();
  config.driveA = settings.driveA.value ? tagmora::AbsoluteHostPath(*settings.driveA.value, start.string())
                                        : start.string();
  if (settings.driveB.value)
    config.driveB = tagmora::AbsoluteHostPath(*settings.driveB.value, start.string());
  if (settings.settingsPath)
    config.settingsFile = tagmora::AbsoluteHostPath(*settings.settingsPath, start.string());
  config.noColour = Variable("NO_COLOR") != nullptr;
  return config;
}

// The settings file the program loads and saves.
std::string SettingsFilePath(const tagmora::TerminalConfig& config) {
  return config.settingsFile.value_or(
      (std::filesystem::path(config.startupDirectory) / tagmora::kSettingsFileName).string());
}

// Where the settings file's words come from: "--settings", or the file in the start-up directory.
std::string SettingsFrom(const ProgramSettings& settings) {
  return settings.settingsPath ? "--settings" : "settings file";
}

// What the settings file may never be written into: the disks of the drives.
std::vector<tagmora::KeptFile> DriveDisks(const tagmora::TerminalConfig& config,
                                          const ProgramSettings& settings) {
  std::vector<tagmora::KeptFile> kept{
      {tagmora::DiskHostFile(config.driveA),
       "the disk of drive A: " + config.driveA + " (" + settings.driveA.from + ")"}};
  if (config.driveB) {
    kept.push_back({tagmora::DiskHostFile(*config.driveB),
                    "the disk of drive B: " + *config.driveB + " (" + settings.driveB.from + ")"});
  }
  return kept;
}

// What the printer may never write into: the settings file and the disks of the drives.
std::vector<tagmora::KeptFile> KeptFiles(const tagmora::TerminalConfig& config,
                                         const ProgramSettings& settings) {
  std::vector<tagmora::KeptFile> kept{tagmora::SettingsFileKept(SettingsFilePath(config))};
  for (tagmora::KeptFile& disk : DriveDisks(config, settings)) kept.push_back(std::move(disk));
  return kept;
}

// A drive naming a path that cannot be read is told on stderr before the screen starts, one line
// each; the program still starts (an unplugged floppy drive's device node comes back when it is
// plugged in), and the drive answers "not ready" until then. So is an archive whose library cannot
// be loaded (the drive cannot read it at all), an ARCHIVE:NAME whose archive's names hold no
// NAME or whose file NAME cannot be read as a disk, and a settings file named with --settings that is
// not there: the program starts on the defaults, and Save Current Settings writes it.
void NoticePaths(const tagmora::TerminalConfig& config, const ProgramSettings& settings) {
  const auto notice = [](const std::string& from, char letter, const std::string& path) {
    std::string problem = tagmora::DiskPathProblem(path);
    if (problem.empty()) {
      const std::string library = tagmora::ArchiveLibraryProblem(tagmora::DiskHostFile(path));
      if (!library.empty()) {
        std::fprintf(stderr, "tagmora: %s: %s: %s (drive %c: cannot read the archive)\n", from.c_str(),
                     Shown(path).c_str(), Shown(library).c_str(), letter);
        return;
      }
      bool missing = true;
      problem = tagmora::ArchivedImageProblem(path, missing);
      if (problem.empty()) return;
      if (!missing) {
        std::fprintf(stderr, "tagmora: %s: %s: %s (drive %c: cannot read it)\n", from.c_str(),
                     Shown(path).c_str(), Shown(problem).c_str(), letter);
        return;
      }
    }
    std::fprintf(stderr, "tagmora: %s: %s: %s (drive %c: is not ready until it can be read)\n", from.c_str(),
                 Shown(path).c_str(), Shown(problem).c_str(), letter);
  };
  if (settings.driveA.value) notice(settings.driveA.from, 'A', config.driveA);
  if (config.driveB) notice(settings.driveB.from, 'B', *config.driveB);
  std::error_code error;
  if (config.settingsFile && !std::filesystem::exists(*config.settingsFile, error) && !error) {
    std::fprintf(stderr, "tagmora: --settings: %s: no such file (the defaults are used until it is saved)\n",
                 Shown(*config.settingsFile).c_str());
  }
}

std::string Usage() {
  return kUsageBeforeOptions +
         tagmora::OptionLines(tagmora::ProgramOptionTable(), kOptionColumn,
                              {{"{stocks}", tagmora::StockNames(", ")}}) +
         kUsageBeforeDriveA +
         tagmora::HangingLines("  TAGMORA_DRIVE_A", kVariableColumn,
                               "floppy drive A: a host folder, a disk image file (" +
                                   tagmora::ImageFormsWithEndings() +
                                   ": its first image; ARCHIVE:NAME, that image) or a floppy block device "
                                   "such as /dev/sdb, read only; a flux image is read as an IBM MFM "
                                   "diskette, a KryoFlux set by any of its trackCC.H.raw files (default: the "
                                   "current directory)") +
         kUsageAfterDriveA +
         tagmora::HangingLines("  TAGMORA_STOCK", kVariableColumn,
                               "the labels F3 prints on (default: the sheet of the size in use): " +
                                   tagmora::StocksInWords(false) +
                                   "; or one label a page, to a .pdf, a .png or a cups: queue: " +
                                   tagmora::StocksInWords(true) + "; a stock made for one sheet (" +
                                   tagmora::StocksMadeForOneSheet() + ") starts on it") +
         kUsageAfterStock + tagmora::RenderAbout() + kUsageAfterRender;
}

int RunProgram(const tagmora::ProgramOptions& options);

// A command line the program does not take: one line naming the problem, one pointing at the
// help.
int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tagmora: %s\nTry 'tagmora --help' for more information.\n", Shown(problem).c_str());
  return 2;
}

int Dispatch(Arguments args) {
  // The first argument names a mode that runs without the screen, or the arguments are the
  // interactive program's options.
  if (!args.empty()) {
    for (const tagmora::Mode& mode : tagmora::kModes) {
      if (mode.run != nullptr && mode.name == args[0]) return mode.run(args.subspan(1));
    }
  }
  tagmora::ProgramOptions options;
  if (const std::string error = tagmora::ParseProgramOptions({args.begin(), args.end()}, options);
      !error.empty()) {
    return UsageError(error);
  }
  if (options.help) {
    std::fputs(ShownLines(Usage()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Tagmora %s\n", tagmora::kVersionText);
    return 0;
  }
  return RunProgram(options);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// When newterm fails, curses keeps the record it made for that terminal for the rest of the
// process; the leak checker of a sanitizer build should not count it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
  // A file that may grow no further (`ulimit -f`) fails its write, which every writer reports and
  // takes back, instead of ending the program with a print or proof cut short.
  std::signal(SIGXFSZ, SIG_IGN);
  return Dispatch(Arguments(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)));
}

namespace {

// The program on the terminal: whatever cannot work is refused first, in one line on stderr,
// with the terminal untouched.
int RunProgram(const tagmora::ProgramOptions& options) {
  const ProgramSettings settings = SettingsOf(options);
  tagmora::TerminalConfig config = ConfigOf(settings);
  if (const std::optional<std::string>& stock = settings.stock.value) {
    // A --stock was checked with the command line.
    if (tagmora::StockNamed(*stock) == nullptr) {
      std::fprintf(stderr,
                   "tagmora: TAGMORA_STOCK: no label stock is named '%s' (the stocks: %s)\n"
                   "Try 'tagmora --help' for more information.\n",
                   Shown(*stock).c_str(), tagmora::StockNames(", ").c_str());
      return 2;
    }
    config.printerStock = *stock;
  }
  if (const std::string problem = tagmora::TerminalProblem(); !problem.empty()) {
    std::fprintf(stderr, "tagmora: %s\n", problem.c_str());
    return 1;
  }
  // Save Current Settings never writes over a disk: a settings file that is one is refused now, and
  // one that becomes one is refused when it is saved.
  auto settingsGuard = std::make_shared<tagmora::OutputGuard>(DriveDisks(config, settings));
  if (const std::string problem = settingsGuard->Problem(SettingsFilePath(config)); !problem.empty()) {
    std::fprintf(stderr, "tagmora: %s: %s\n", SettingsFrom(settings).c_str(), Shown(problem).c_str());
    return 1;
  }
  config.settingsCheck = settingsGuard;
  tagmora::LoadedModules modules(tagmora::ModuleFolder());
  tagmora::Destination destination = tagmora::OpenDestination(
      settings.printer.value.value_or(tagmora::kDefaultPrinter), config.startupDirectory,
      KeptFiles(config, settings), modules, [] { return tagmora::PendingEndSignal(); },
      tagmora::DrawingLoad::Beside);
  if (!destination.sink) {
    std::fprintf(stderr, "tagmora: %s: %s\n", settings.printer.from.c_str(),
                 Shown(destination.refusal).c_str());
    return 1;
  }
  if (const std::string problem = tagmora::StockProblem(config.printerStock, destination); !problem.empty()) {
    std::fprintf(stderr, "tagmora: %s: %s\n", settings.stock.from.c_str(), Shown(problem).c_str());
    return 1;
  }
  config.printerDescription = destination.description;
  const std::shared_ptr<const tagmora::OutputGuard> guard = destination.guard;
  // Owned by the terminal's printer, which lives until the refusals are told.
  tagmora::SinkMadeBeside* const madeBeside = destination.madeBeside;
  NoticePaths(config, settings);
  std::string error;
  std::unique_ptr<tagmora::TerminalPlatform> terminal =
      tagmora::TerminalPlatform::Open(config, std::move(destination.sink), error);
  if (!terminal) {
    std::fprintf(stderr, "tagmora: %s\n", error.c_str());
    return 1;
  }

  // A print the printer refused to write (a proof's page that is a disk), or settings refused as
  // the settings file became a disk, showed as access denied; a PDF or PNG printer whose drawing
  // module or fonts did not load after all was never ready. Once the terminal is back, the words
  // say which file and why, for each that stayed unwritten, and why the printer printed nothing.
  const auto tellRefusals = [&guard, &settingsGuard, &settings, madeBeside] {
    const auto tell = [](const std::string& from, const tagmora::OutputGuard& refused) {
      for (const std::string& refusal : refused.Refusals())
        std::fprintf(stderr, "tagmora: %s: not written: %s\n", from.c_str(), Shown(refusal).c_str());
    };
    if (madeBeside != nullptr && !madeBeside->Refusal().empty()) {
      std::fprintf(stderr, "tagmora: %s: nothing could be printed: %s\n", settings.printer.from.c_str(),
                   Shown(madeBeside->Refusal()).c_str());
    }
    if (guard) tell(settings.printer.from, *guard);
    tell(SettingsFrom(settings), *settingsGuard);
  };
  try {
    int status = 0;
    {
      tagmora::Program program(*terminal);
      status = program.Run();
    }
    terminal->Restore();
    terminal->LeaveLastScreen(stdout);
    tellRefusals();
    return status;
  } catch (const tagmora::ProgramEnd& end) {
    terminal->Restore();
    if (end.status == tagmora::kCtrlBreakStatus) std::fputs("^C\n", stdout);
    tellRefusals();
    return end.status;
  } catch (const std::exception& failure) {
    terminal->Restore();
    tellRefusals();
    std::fprintf(stderr, "tagmora: %s\n", failure.what());
    return 1;
  }
}

}  // namespace
