#pragma once
// The command line of the interactive program: the drives, the printer, the label stock and the
// settings file, each as its variable names it and taking precedence over it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/command_options.h"

namespace tagmora {

struct ProgramOptions {
  std::optional<std::string> driveA;        // as TAGMORA_DRIVE_A
  std::optional<std::string> driveB;        // as TAGMORA_DRIVE_B
  std::optional<std::string> printer;       // as TAGMORA_PRINTER
  std::optional<std::string> stock;         // as TAGMORA_STOCK; checked: one of the stocks
  std::optional<std::string> settingsPath;  // the settings file, instead of TAGMORA.DTA here
  bool help = false;                        // --help or -h: the usage only
  bool version = false;                     // --version or -V: the version only
};

using ProgramOption = CommandOption<ProgramOptions>;

// Every option, in the order the help lists them.
std::span<const ProgramOption> ProgramOptionTable();

// Reads the program's arguments as ParseCommandOptions does. Returns "" and fills `options`, or
// the usage error in one line: besides the parser's, an argument that is no option ("unexpected
// argument 'x'"), an empty value, a stock that is none.
std::string ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options);

// The long spelling of the option that sets `field` ("--drive-a").
std::string_view OptionNameOf(std::optional<std::string> ProgramOptions::*field);

}  // namespace tagmora
