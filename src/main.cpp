// The launcher: reads the platform variables, answers --help and --version, builds the
// terminal platform and runs the program on it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_command.h"
#include "batch/find_command.h"
#include "batch/host_text.h"
#include "batch/usage_text.h"
#include "platform/host/disk_path.h"
#include "platform/host/host_io.h"
#include "platform/host/host_path.h"
#include "platform/modules/loaded_modules.h"
#include "platform/terminal/end_signals.h"
#include "platform/terminal/terminal_check.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/undo_stack.h"
#include "print/destination.h"
#include "proof/label_stock.h"
#include "proof/render_command.h"
#include "setup/settings_file.h"
#include "shell/program.h"

namespace {

constexpr size_t kVariableColumn = 19;

constexpr const char* kUsageBeforeDriveA =
    "Usage: tagmora [-h | --help | -V | --version]\n"
    "       tagmora batch [OPTIONS] DISK...   (tagmora batch --help tells more)\n"
    "       tagmora find [--catalogue FILE] [--json] PATTERN...   (find --help)\n"
    "       tagmora --render PRINTFILE OUT.pdf|OUT.png [--sheet 5.25|3.5]\n"
    "\n"
    "Quorvelle Disk Labeler: fills a sheet of diskette labels with the directory of\n"
    "a disk and prints it. Settings are kept in TAGMORA.DTA in the directory where\n"
    "it is started.\n"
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
    "\n"
    "--render draws a print file made earlier as a PDF or as proofs, and tells for\n"
    "each page how many text lines fall outside their own label, and for each sheet\n"
    "the start rows and left margins that would fit (--sheet: the stock of the\n"
    "proof and the count, 5.25 unless told). Pages with nothing on them are\n"
    "counted, not drawn. It reads a regular file of at most 64 MB and draws at most\n"
    "1000 pages of at most 100000 characters each; it refuses a print beyond that.\n"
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

// A variable that is set and not empty.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A line for a standard stream: a name's control bytes as \xNN, and in a locale without UTF-8
// in ASCII alone (AsciiText), as batch mode writes its lines.
std::string Shown(std::string_view line) {
  return tagmora::ConsoleText(line, !tagmora::StreamsTakeUtf8());
}

// Lines for a standard stream, each Shown.
std::string ShownLines(std::string_view text) {
  const bool ascii = !tagmora::StreamsTakeUtf8();
  std::string shown;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    shown += tagmora::ConsoleText(text.substr(0, end), ascii) + (end == std::string_view::npos ? "" : "\n");
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return shown;
}

tagmora::TerminalConfig ConfigFromEnvironment() {
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  if (error) start = "/";
  tagmora::TerminalConfig config;
  config.startupDirectory = start.string();
  const char* driveA = Variable("TAGMORA_DRIVE_A");
  config.driveA = driveA ? tagmora::AbsoluteHostPath(driveA, start.string()) : start.string();
  if (const char* driveB = Variable("TAGMORA_DRIVE_B"))
    config.driveB = tagmora::AbsoluteHostPath(driveB, start.string());
  config.noColour = Variable("NO_COLOR") != nullptr;
  return config;
}

// What the printer may never write into: the settings file and the disks of the drives.
std::vector<tagmora::KeptFile> KeptFiles(const tagmora::TerminalConfig& config) {
  std::vector<tagmora::KeptFile> kept{tagmora::SettingsFileKept(
      (std::filesystem::path(config.startupDirectory) / tagmora::kSettingsFileName).string())};
  kept.push_back({config.driveA, "the disk of drive A: " + config.driveA + " (TAGMORA_DRIVE_A)"});
  if (config.driveB)
    kept.push_back({*config.driveB, "the disk of drive B: " + *config.driveB + " (TAGMORA_DRIVE_B)"});
  return kept;
}

// A drive variable naming a path that cannot be read is told on stderr before the screen starts,
// one line each; the program still starts (an unplugged floppy drive's device node comes back
// when it is plugged in), and the drive answers "not ready" until then.
void NoticeDrivePaths(const tagmora::TerminalConfig& config) {
  const auto notice = [](const char* variable, char letter, const std::string& path) {
    const std::string problem = tagmora::DiskPathProblem(path);
    if (problem.empty()) return;
    std::fprintf(stderr, "tagmora: %s: %s: %s (drive %c: is not ready until it can be read)\n", variable,
                 Shown(path).c_str(), Shown(problem).c_str(), letter);
  };
  if (Variable("TAGMORA_DRIVE_A") != nullptr) notice("TAGMORA_DRIVE_A", 'A', config.driveA);
  if (config.driveB) notice("TAGMORA_DRIVE_B", 'B', *config.driveB);
}

using Arguments = std::span<char* const>;

std::string Usage() {
  return kUsageBeforeDriveA +
         tagmora::HangingLines("  TAGMORA_DRIVE_A", kVariableColumn,
                               "floppy drive A: a host folder, a disk image file (" +
                                   tagmora::ImageFormsWithEndings() +
                                   ": its first image) or a floppy block device such as /dev/sdb, read "
                                   "only (default: the current directory)") +
         kUsageAfterDriveA +
         tagmora::HangingLines("  TAGMORA_STOCK", kVariableColumn,
                               "the labels F3 prints on (default: the sheet of the size in use): " +
                                   tagmora::StocksInWords(false) +
                                   "; or one label a page, to a .pdf, a .png or a cups: queue: " +
                                   tagmora::StocksInWords(true) + "; a stock made for one sheet (" +
                                   tagmora::StocksMadeForOneSheet() + ") starts on it") +
         kUsageAfterStock;
}

int ShowHelp(Arguments /*rest*/) {
  std::fputs(ShownLines(Usage()).c_str(), stdout);
  return 0;
}

int ShowVersion(Arguments /*rest*/) {
  std::printf("Tagmora %s\n", tagmora::kVersionText);
  return 0;
}

int RunProgram();

// What the first argument asks for. An answer-only command (--help, --version) does what it
// asks also when more answer-only commands follow; anything else after it is an error.
struct Command {
  std::string_view name;
  int (*run)(Arguments rest);
  bool answerOnly;
};

// Runs a command without the screen; memory running out ends it in words, not with an abort.
int InWords(int (*run)(Arguments), Arguments rest) {
  try {
    return run(rest);
  } catch (const std::bad_alloc&) {
    std::fputs("tagmora: out of memory\n", stderr);
    return 1;
  }
}

// The user's collection: $XDG_DATA_HOME/tagmora/collection.sqlite, or under ~/.local/share.
std::string CollectionPath() {
  if (const char* data = Variable("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::string(data) + "/tagmora/collection.sqlite";
  }
  const char* home = Variable("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/tagmora/collection.sqlite";
}

int RunBatch(Arguments rest) {
  tagmora::UndoStack undo;
  tagmora::InstallEndSignals(undo);
  tagmora::LoadedModules modules(tagmora::ModuleFolder());
  return tagmora::RunBatchCommand(
      {rest.begin(), rest.end()}, Variable("TAGMORA_PRINTER"), CollectionPath(),
      [] { return tagmora::PendingEndSignal(); },
      {stdout, stderr, tagmora::StandardErrorIsTerminal(), tagmora::StreamsTakeUtf8()}, modules);
}

int RunFind(Arguments rest) {
  return tagmora::RunFindCommand({rest.begin(), rest.end()}, CollectionPath(), stdout, stderr,
                                 tagmora::StreamsTakeUtf8());
}

int RunRender(Arguments rest) {
  tagmora::LoadedModules modules(tagmora::ModuleFolder());
  const tagmora::CommandOutcome outcome = tagmora::RenderCommand({rest.begin(), rest.end()}, modules);
  std::fputs(ShownLines(outcome.out).c_str(), stdout);
  std::fputs(ShownLines(outcome.error).c_str(), stderr);
  return outcome.status;
}

constexpr Command kCommands[] = {
    {"--help", ShowHelp, true},     {"-h", ShowHelp, true},     {"--version", ShowVersion, true},
    {"-V", ShowVersion, true},      {"batch", RunBatch, false}, {"find", RunFind, false},
    {"--render", RunRender, false},
};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// A command line that asks for nothing the program has: one line naming the problem, one pointing
// at the help.
int UnknownArgument(std::string_view arg) {
  const std::string problem =
      (arg.starts_with("-") ? "unknown option '" : "unexpected argument '") + std::string(arg) + "'";
  std::fprintf(stderr, "tagmora: %s\nTry 'tagmora --help' for more information.\n", Shown(problem).c_str());
  return 2;
}

int Dispatch(Arguments args) {
  if (args.empty()) return RunProgram();
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) return UnknownArgument(args[0]);
  const Arguments rest = args.subspan(1);
  if (command->answerOnly) {
    for (const char* arg : rest) {
      const Command* other = FindCommand(arg);
      if (other == nullptr || !other->answerOnly) return UnknownArgument(arg);
    }
  }
  return InWords(command->run, rest);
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
  return Dispatch(Arguments(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)));
}

namespace {

// The program on the terminal: whatever cannot work is refused first, in one line on stderr,
// with the terminal untouched.
int RunProgram() {
  tagmora::TerminalConfig config = ConfigFromEnvironment();
  if (const char* stock = Variable("TAGMORA_STOCK")) {
    if (tagmora::StockNamed(stock) == nullptr) {
      std::fprintf(stderr,
                   "tagmora: TAGMORA_STOCK: no label stock is named '%s' (the stocks: %s)\n"
                   "Try 'tagmora --help' for more information.\n",
                   Shown(stock).c_str(), tagmora::StockNames(", ").c_str());
      return 2;
    }
    config.printerStock = stock;
  }
  if (const std::string problem = tagmora::TerminalProblem(); !problem.empty()) {
    std::fprintf(stderr, "tagmora: %s\n", problem.c_str());
    return 1;
  }
  const char* printer = Variable("TAGMORA_PRINTER");
  tagmora::LoadedModules modules(tagmora::ModuleFolder());
  tagmora::Destination destination = tagmora::OpenDestination(
      printer ? printer : tagmora::kDefaultPrinter, config.startupDirectory, KeptFiles(config), modules,
      [] { return tagmora::PendingEndSignal(); }, tagmora::DrawingLoad::Beside);
  if (!destination.sink) {
    std::fprintf(stderr, "tagmora: TAGMORA_PRINTER: %s\n", Shown(destination.refusal).c_str());
    return 1;
  }
  if (const std::string problem = tagmora::StockProblem(config.printerStock, destination); !problem.empty()) {
    std::fprintf(stderr, "tagmora: TAGMORA_STOCK: %s\n", Shown(problem).c_str());
    return 1;
  }
  config.printerDescription = destination.description;
  const std::shared_ptr<const tagmora::OutputGuard> guard = destination.guard;
  NoticeDrivePaths(config);
  std::string error;
  std::unique_ptr<tagmora::TerminalPlatform> terminal =
      tagmora::TerminalPlatform::Open(config, std::move(destination.sink), error);
  if (!terminal) {
    std::fprintf(stderr, "tagmora: %s\n", error.c_str());
    return 1;
  }

  // A print the printer refused to write (a proof's page that is a disk) showed as access denied;
  // once the terminal is back, the words say which file and why.
  const auto tellRefusals = [&guard] {
    if (!guard) return;
    for (const std::string& refusal : guard->Refusals())
      std::fprintf(stderr, "tagmora: TAGMORA_PRINTER: not written: %s\n", Shown(refusal).c_str());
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
