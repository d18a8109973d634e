#include "shell/program_options.h"

#include "proof/label_stock.h"

namespace tagmora {

namespace {

std::string Unexpected(std::string_view argument, ProgramOptions& /*options*/) {
  return "unexpected argument " + command_options::Quoted(argument);
}

// In a help line, {stocks} stands for the stocks' names.
constexpr ProgramOption kProgramOptions[] = {
    {.name = "--drive-a",
     .shortName = "-a",
     .value = "PATH",
     .text = &ProgramOptions::driveA,
     .help = "floppy drive A: (a folder, a disk image file or a floppy device; TAGMORA_DRIVE_A)",
     .names = OptionValue::Disk},
    {.name = "--drive-b",
     .shortName = "-b",
     .value = "PATH",
     .text = &ProgramOptions::driveB,
     .help = "drive B: (the same kinds; TAGMORA_DRIVE_B)",
     .names = OptionValue::Disk},
    {.name = "--printer",
     .shortName = "-p",
     .value = "DEST",
     .text = &ProgramOptions::printer,
     .help = "where F3 prints (TAGMORA_PRINTER)",
     .names = OptionValue::File},
    {.name = "--stock",
     .value = "NAME",
     .text = &ProgramOptions::stock,
     .help = "the labels F3 prints on (TAGMORA_STOCK): {stocks}",
     .names = OptionValue::Stock},
    {.name = "--settings",
     .value = "FILE",
     .text = &ProgramOptions::settingsPath,
     .help = "the settings file, read at start-up and written by Save Current Settings (default: "
             "TAGMORA.DTA in the current directory)",
     .names = OptionValue::File},
    HelpOption(&ProgramOptions::help),
    VersionOption(&ProgramOptions::version),
};

}  // namespace

std::span<const ProgramOption> ProgramOptionTable() {
  return kProgramOptions;
}

std::string ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options) {
  if (std::string error =
          ParseCommandOptions<ProgramOptions>(kProgramOptions, arguments, options, Unexpected);
      !error.empty()) {
    return error;
  }
  for (const ProgramOption& option : kProgramOptions) {
    if (option.text != nullptr && options.*(option.text) && (options.*(option.text))->empty())
      return "option " + std::string(option.name) + " needs a value, not an empty one";
  }
  return options.stock ? StockOptionProblem(*options.stock) : "";
}

std::string_view OptionNameOf(std::optional<std::string> ProgramOptions::*field) {
  for (const ProgramOption& option : kProgramOptions) {
    if (option.text == field) return option.name;
  }
  return {};
}

}  // namespace tagmora
