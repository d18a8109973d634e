#include "batch/batch_options.h"

#include <charconv>
#include <string_view>

#include "platform/text.h"

namespace tagmora {

const char* const kBatchUsage =
    "Usage: tagmora batch [OPTIONS] DISK...\n"
    "\n"
    "Fills labels from many disks without the screen. Each DISK (a disk image file,\n"
    "a floppy device or a folder) fills the next label position; a full sheet is a\n"
    "page, printed as the interactive program prints it. A label holds what a fill\n"
    "from the disk's root would hold with the same settings. An image file is raw,\n"
    "ImageDisk, Teledisk or CopyQM, or an archive (.zip .7z .gz .xz .bz2) of them:\n"
    "an archive of several images is a DISK for each, ARCHIVE:NAME, in natural\n"
    "order of their names.\n"
    "\n"
    "Options:\n"
    "  --images FOLDER   each .img .ima .vfd .dsk .flp .144 .imd .td0 .cqm .zip .7z\n"
    "                    .gz .xz .bz2 file of FOLDER (any case), in name order, is\n"
    "                    a DISK\n"
    "  --start N         first position to fill, 1 to 12 (or 9); default 1\n"
    "  --sheet SIZE      5.25 (12 labels) or 3.5 (9 labels); default: the settings'\n"
    "  --settings FILE   the settings (default: TAGMORA.DTA in this directory)\n"
    "  --title TEMPLATE  the title: {label} volume label, {name} file or folder\n"
    "                    name without extension, {n} the disk's number in the run\n"
    "                    (default: the volume label, else the name)\n"
    "  --comment TEXT    the comment line, when the comment option is on (same\n"
    "                    fields)\n"
    "  -o DEST           where the pages go (default: TAGMORA_PRINTER, else\n"
    "                    LPT1.PCL): every destination of the interactive program\n"
    "  --catalogue FILE  a row for each disk to FILE.csv or FILE.json, columns:\n"
    "                    disk, page, position, title, comment, names, left_out\n"
    "                    (how many were left out), serial, label, error\n"
    "  --dry-run         shows disk, page, position, title and name count only\n"
    "  --help            this text\n"
    "\n"
    "Titles and comments keep printable ASCII, at most 36 characters (23 on the\n"
    "3.5-inch sheet). A disk that cannot be read is named on stderr and left out.\n"
    "No output is written over a DISK, a disk image, the settings or the other\n"
    "output: such a run is refused before anything is written.\n"
    "Exit status: 0 every disk labelled, 2 some left out, 1 nothing done.\n";

namespace {

// An option that takes a value: "--name VALUE" or "--name=VALUE". It either keeps the value in
// a field or hands it to a function that checks it.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> BatchOptions::*field;
  std::string (*take)(std::string_view value, BatchOptions& options);
};

std::string TakeImages(std::string_view value, BatchOptions& options) {
  options.disks.push_back({std::string(value), true});
  return "";
}

std::string TakeStart(std::string_view value, BatchOptions& options) {
  int start = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), start);
  if (error != std::errc() || end != value.data() + value.size() || start < 1 || start > 12) {
    return "--start takes a label position from 1 to 12, not \"" + std::string(value) + "\"";
  }
  options.start = start;
  return "";
}

std::string TakeSheet(std::string_view value, BatchOptions& options) {
  if (value == "5.25") {
    options.sheet = DiskSize::Size525;
  } else if (value == "3.5") {
    options.sheet = DiskSize::Size35;
  } else {
    return "--sheet takes 5.25 or 3.5, not \"" + std::string(value) + "\"";
  }
  return "";
}

std::string TakeCatalogue(std::string_view value, BatchOptions& options) {
  if (EndsWithNoCase(value, ".csv")) {
    options.catalogueFormat = CatalogueFormat::Csv;
  } else if (EndsWithNoCase(value, ".json")) {
    options.catalogueFormat = CatalogueFormat::Json;
  } else {
    return "--catalogue takes a file ending in .csv or .json, not \"" + std::string(value) + "\"";
  }
  options.cataloguePath = std::string(value);
  return "";
}

constexpr ValueOption kValueOptions[] = {
    {"--images", nullptr, TakeImages},
    {"--start", nullptr, TakeStart},
    {"--sheet", nullptr, TakeSheet},
    {"--settings", &BatchOptions::settingsPath, nullptr},
    {"--title", &BatchOptions::titleTemplate, nullptr},
    {"--comment", &BatchOptions::commentTemplate, nullptr},
    {"-o", &BatchOptions::output, nullptr},
    {"--output", &BatchOptions::output, nullptr},
    {"--catalogue", nullptr, TakeCatalogue},
};

// The value option `argument` names, alone or as NAME=VALUE (then `value` is what follows "="
// and `joined` is true); null when it names none.
const ValueOption* MatchValueOption(std::string_view argument, std::string_view& value, bool& joined) {
  joined = false;
  for (const ValueOption& option : kValueOptions) {
    if (argument == option.name) return &option;
    if (argument.size() > option.name.size() && argument.substr(0, option.name.size()) == option.name &&
        argument[option.name.size()] == '=') {
      value = argument.substr(option.name.size() + 1);
      joined = true;
      return &option;
    }
  }
  return nullptr;
}

// A word that can only be meant as one of the long options ("--help", "--start=3"). Given as an
// option's value it is taken for a value forgotten, not for the value.
bool IsLongOption(std::string_view word) {
  if (word == "--help" || word == "--dry-run") return true;
  std::string_view value;
  bool joined = false;
  const ValueOption* option = MatchValueOption(word, value, joined);
  return option != nullptr && option->name.starts_with("--");
}

}  // namespace

std::string ParseBatchOptions(const std::vector<std::string>& arguments, BatchOptions& options) {
  options = BatchOptions{};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return "";
    }
    if (argument == "--") break;
    std::string_view value;
    bool joined = false;
    if (MatchValueOption(argument, value, joined) != nullptr && !joined) ++i;  // its value is no --help
  }

  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.disks.push_back({std::string(argument), false});
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--dry-run") {
      options.dryRun = true;
      continue;
    }
    std::string_view value;
    bool joined = false;
    const ValueOption* matched = MatchValueOption(argument, value, joined);
    if (matched == nullptr) return "unknown option \"" + std::string(argument) + "\"";
    if (!joined) {
      if (i + 1 >= arguments.size() || IsLongOption(arguments[i + 1])) {
        return "option " + std::string(matched->name) + " needs a value";
      }
      value = arguments[++i];
    }
    if (matched->field != nullptr) {
      options.*(matched->field) = std::string(value);
    } else if (std::string error = matched->take(value, options); !error.empty()) {
      return error;
    }
  }
  if (options.disks.empty()) return "no DISK given";
  return "";
}

}  // namespace tagmora
