// The launcher: reads the platform variables, answers --help and --version, builds the
// terminal platform and runs the program on it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "batch/batch_command.h"
#include "platform/terminal/terminal_platform.h"
#include "print/destination.h"
#include "setup/settings_file.h"
#include "shell/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: tagmora [--help | --version]\n"
    "       tagmora batch [OPTIONS] DISK...   (tagmora batch --help tells more)\n"
    "\n"
    "Quorvelle Disk Labeler: fills a sheet of diskette labels with the directory of a\n"
    "disk and prints it on an HP PCL printer. Settings are kept in TAGMORA.DTA in the\n"
    "directory where it is started.\n"
    "\n"
    "Environment:\n"
    "  TAGMORA_DRIVE_A  floppy drive A: a host folder, a disk image file (.img, .ima, .vfd)\n"
    "                   or a floppy block device such as /dev/sdb, read only\n"
    "                   (default: the current directory)\n"
    "  TAGMORA_DRIVE_B  drive B:, the same kinds (default: none; F8 is offered when set)\n"
    "  TAGMORA_PRINTER  file or printer device that receives LPT1's bytes\n"
    "                   (default: LPT1.PCL in the current directory)\n"
    "  NO_COLOR         set and non-empty: the monochrome colour scheme\n"
    "\n"
    "Keys:\n"
    "  arrows  select a label          Enter  fill the label from the disk\n"
    "  F1  help                        F2  view the disk's files\n"
    "  F3  print the filled labels     F4  clear the page\n"
    "  F5  change the label size       F6  setup parameters\n"
    "  F7  change directory            F8  change drive (with drive B:)\n"
    "  Esc cancel, or quit             Ctrl+C  end at once\n"
    "\n"
    "Needs a terminal of at least 80x25 characters and a UTF-8 locale. Under tmux, set a\n"
    "short escape-time (set -g escape-time 10) so that Escape answers at once.\n";

// A variable that is set and not empty.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string Absolute(const std::string& path, const std::filesystem::path& base) {
  std::filesystem::path p(path);
  return (p.is_absolute() ? p : base / p).lexically_normal().string();
}

tagmora::TerminalConfig ConfigFromEnvironment() {
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  if (error) start = "/";
  tagmora::TerminalConfig config;
  config.startupDirectory = start.string();
  const char* driveA = Variable("TAGMORA_DRIVE_A");
  config.driveA = driveA ? Absolute(driveA, start) : start.string();
  if (const char* driveB = Variable("TAGMORA_DRIVE_B")) config.driveB = Absolute(driveB, start);
  config.noColour = Variable("NO_COLOR") != nullptr;
  return config;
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
  if (argc > 1 && std::string_view(argv[1]) == "batch") {
    return tagmora::RunBatchCommand({argv + 2, argv + argc}, Variable("TAGMORA_PRINTER"));
  }
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("Tagmora %s\n", tagmora::kVersionText);
      return 0;
    }
    std::fprintf(stderr, "tagmora: unknown argument \"%s\"\n\n%s", argv[1], kUsage);
    return 2;
  }

  const tagmora::TerminalConfig config = ConfigFromEnvironment();
  const char* printer = Variable("TAGMORA_PRINTER");
  tagmora::Destination destination = tagmora::OpenDestination(
      printer ? printer : "LPT1.PCL", config.startupDirectory,
      (std::filesystem::path(config.startupDirectory) / tagmora::kSettingsFileName).string());
  if (!destination.sink) {
    std::fprintf(stderr, "tagmora: TAGMORA_PRINTER: %s\n", destination.refusal.c_str());
    return 1;
  }
  std::string error;
  std::unique_ptr<tagmora::TerminalPlatform> terminal =
      tagmora::TerminalPlatform::Open(config, std::move(destination.sink), error);
  if (!terminal) {
    std::fprintf(stderr, "tagmora: %s\n", error.c_str());
    return 1;
  }

  try {
    int status = 0;
    {
      tagmora::Program program(*terminal);
      status = program.Run();
    }
    terminal->Restore();
    terminal->LeaveLastScreen(stdout);
    return status;
  } catch (const tagmora::ProgramEnd& end) {
    terminal->Restore();
    if (end.status == tagmora::kCtrlBreakStatus) std::fputs("^C\n", stdout);
    return end.status;
  } catch (const std::exception& failure) {
    terminal->Restore();
    std::fprintf(stderr, "tagmora: %s\n", failure.what());
    return 1;
  }
}
