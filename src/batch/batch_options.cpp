#include "batch/batch_options.h"

#include <charconv>
#include <string_view>

#include "batch/usage_text.h"
#include "model/settings.h"
#include "platform/image_forms.h"
#include "platform/text.h"
#include "proof/label_stock.h"

namespace tagmora {

namespace {

// Where the help of an option begins in its line.
constexpr size_t kHelpColumn = 20;

constexpr const char* kIntroduction =
    "Fills labels from many disks without the screen. Each DISK (a disk image file, a floppy device "
    "or a folder) fills the next label position; a full sheet is a page, printed as the interactive "
    "program prints it. A label holds what a fill from the disk's root would hold with the same "
    "settings. An image file is {forms}, or an archive ({archives}) of them: an archive of several "
    "images is a DISK for each, ARCHIVE:NAME, in natural order of their names.";

constexpr const char* kImagesHelp =
    "each {endings} file of FOLDER (any case) is a DISK, in natural order (disk2 before disk10, as "
    "ls -v sorts them)";

constexpr const char* kOptionsAfterImages =
    "  --start N         first position to fill, 1 to 12 (or 9); default 1\n"
    "  --sheet SIZE      5.25 (12 labels) or 3.5 (9 labels); default: the settings'\n"
    "                    (or the sheet --stock is made for: 3.5 for avery-5196 and\n"
    "                    dymo-30258, 5.25 for avery-5197)\n"
    "  --stock NAME      the labels printed on: avery-5197, avery-5196 (the sheets,\n"
    "                    each size's default), or one label a page to a PDF, a PNG\n"
    "                    (a file a label) or a cups: queue: dymo-30258 (LabelWriter\n"
    "                    diskette labels), dymo-30256 (LabelWriter shipping labels,\n"
    "                    for 5.25-inch), brother-62 (Brother QL 62 mm roll)\n"
    "  --start-row N     the sheet's start row for this run, 1 to 15 (default: the\n"
    "                    settings'; the settings file is not changed)\n"
    "  --left-margin N   the sheet's left margin for this run, 1 to 15 (likewise)\n"
    "  --fit             each page printed with the start row and left margin that\n"
    "                    put every line inside its own label (the middle of those),\n"
    "                    told on stdout; not with --start-row or --left-margin\n"
    "  --settings FILE   the settings (default: TAGMORA.DTA in this directory)\n"
    "  --title TEMPLATE  the title: {label} volume label, {name} file or folder\n"
    "                    name without extension, {n} the disk's number in the run\n"
    "                    (default: the volume label, else the name)\n"
    "  --comment TEXT    the comment line, when the comment option is on (same\n"
    "                    fields)\n"
    "  -o, --output DEST where the pages go (default: TAGMORA_PRINTER, else\n"
    "                    LPT1.PCL): every destination of the interactive program\n"
    "  --catalogue FILE  a row for each disk to FILE.csv or FILE.json, columns:\n"
    "                    disk, page, position, title, comment, names, left_out\n"
    "                    (how many were left out), serial, label, error\n"
    "  --dry-run         shows disk, page, position, title and name count only\n"
    "  -h, --help        this text\n"
    "  -V, --version     the version\n"
    "An option that takes one value takes it once; --images may be given again.\n"
    "\n"
    "Titles and comments keep printable ASCII, at most 36 characters (23 on the\n"
    "3.5-inch sheet). A disk that cannot be read is named on stderr with what went\n"
    "wrong, and left out. On a terminal, stderr shows the progress and, at the end,\n"
    "what was done. No output is written over a DISK, a disk image, the settings or\n"
    "the other output: such a run is refused before anything is written.\n"
    "\n"
    "Exit status: 0 every disk labelled; 1 nothing done; 2 some disks left out, a\n"
    "page that --fit fits nowhere, or a usage error (then nothing was read or\n"
    "written, and the last line on stderr is the one that points at --help).\n";

}  // namespace

std::string BatchUsage() {
  const std::string archives = EndingsOf(&ImageForm::HoldsImages);
  return "Usage: tagmora batch [OPTIONS] DISK...\n\n" +
         HangingLines(
             "", 0, ExpandFields(kIntroduction, {{"{forms}", ImageFormNames()}, {"{archives}", archives}})) +
         "\nOptions:\n" +
         HangingLines("  --images FOLDER", kHelpColumn,
                      ExpandFields(kImagesHelp, {{"{endings}", EndingsOf()}})) +
         kOptionsAfterImages;
}

namespace {

// An option that takes a value: "--name VALUE", "--name=VALUE", or for a short one "-n VALUE"
// and "-nVALUE". It either keeps the value in a field or hands it to a function that checks it.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> BatchOptions::*field;
  std::string (*take)(std::string_view value, BatchOptions& options);
  bool repeats = false;  // each time it is given adds a value; the others take one
};

// An option without a value.
struct FlagOption {
  std::string_view name;
  bool BatchOptions::*field;
};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string TakeImages(std::string_view value, BatchOptions& options) {
  options.disks.push_back({std::string(value), true});
  return "";
}

std::string TakeStart(std::string_view value, BatchOptions& options) {
  int start = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), start);
  if (error != std::errc() || end != value.data() + value.size() || start < 1 || start > 12) {
    return "--start takes a label position from 1 to 12, not " + Quoted(value);
  }
  options.start = start;
  return "";
}

// A start row or left margin, as the margins dialog offers them.
std::string TakeMargin(std::string_view name, std::string_view value, std::optional<int>& field) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < kMarginLowest ||
      number > kMarginHighest) {
    return std::string(name) + " takes a number from " + std::to_string(kMarginLowest) + " to " +
           std::to_string(kMarginHighest) + ", not " + Quoted(value);
  }
  field = number;
  return "";
}

std::string TakeStartRow(std::string_view value, BatchOptions& options) {
  return TakeMargin("--start-row", value, options.startRow);
}

std::string TakeLeftMargin(std::string_view value, BatchOptions& options) {
  return TakeMargin("--left-margin", value, options.leftMargin);
}

std::string TakeSheet(std::string_view value, BatchOptions& options) {
  options.sheet = SheetNamed(value);
  return options.sheet ? "" : "--sheet takes 5.25 or 3.5, not " + Quoted(value);
}

std::string TakeStock(std::string_view value, BatchOptions& options) {
  if (StockNamed(value) == nullptr)
    return "--stock takes one of " + StockNames(", ") + ", not " + Quoted(value);
  options.stock = std::string(value);
  return "";
}

// A stock that does not go with the other options, in words; empty when it goes.
std::string StockClash(BatchOptions& options) {
  const LabelStock* stock = options.stock ? StockNamed(*options.stock) : nullptr;
  if (stock == nullptr) return "";
  if (!options.sheet) options.sheet = stock->ImpliedSheet();
  if (stock->OneLabelAPage()) {
    return options.fit ? "--fit places the labels of a sheet: not with --stock " + *options.stock : "";
  }
  if (*options.sheet == stock->sheet) return "";
  return "--stock " + *options.stock + " is the " + std::string(SheetName(stock->sheet)) +
         "-inch sheet: not with --sheet " + SheetName(*options.sheet);
}

std::string TakeCatalogue(std::string_view value, BatchOptions& options) {
  if (EndsWithNoCase(value, ".csv")) {
    options.catalogueFormat = CatalogueFormat::Csv;
  } else if (EndsWithNoCase(value, ".json")) {
    options.catalogueFormat = CatalogueFormat::Json;
  } else {
    return "--catalogue takes a file ending in .csv or .json, not " + Quoted(value);
  }
  options.cataloguePath = std::string(value);
  return "";
}

constexpr ValueOption kValueOptions[] = {
    {"--images", nullptr, TakeImages, true},
    {"--start", nullptr, TakeStart},
    {"--sheet", nullptr, TakeSheet},
    {"--stock", nullptr, TakeStock},
    {"--start-row", nullptr, TakeStartRow},
    {"--left-margin", nullptr, TakeLeftMargin},
    {"--settings", &BatchOptions::settingsPath, nullptr},
    {"--title", &BatchOptions::titleTemplate, nullptr},
    {"--comment", &BatchOptions::commentTemplate, nullptr},
    {"-o", &BatchOptions::output, nullptr},
    {"--output", &BatchOptions::output, nullptr},
    {"--catalogue", nullptr, TakeCatalogue},
};

constexpr FlagOption kFlagOptions[] = {
    {"--dry-run", &BatchOptions::dryRun},  {"--fit", &BatchOptions::fit},
    {"--help", &BatchOptions::help},       {"-h", &BatchOptions::help},
    {"--version", &BatchOptions::version}, {"-V", &BatchOptions::version},
};

bool IsLong(std::string_view name) {
  return name.starts_with("--");
}

// Two spellings of one option set the same thing.
bool SameOption(const ValueOption& a, const ValueOption& b) {
  return a.field == b.field && a.take == b.take;
}

// The value option `argument` names, with the value it carries joined to it ("--name=VALUE",
// "-nVALUE"), if any.
struct ValueMatch {
  const ValueOption* option = nullptr;
  std::optional<std::string_view> joined;
};

ValueMatch MatchValueOption(std::string_view argument) {
  for (const ValueOption& option : kValueOptions) {
    if (argument == option.name) return {&option, std::nullopt};
    if (argument.size() <= option.name.size() || !argument.starts_with(option.name)) continue;
    if (!IsLong(option.name)) return {&option, argument.substr(option.name.size())};
    if (argument[option.name.size()] == '=') return {&option, argument.substr(option.name.size() + 1)};
  }
  return {};
}

// The flag `argument` names, alone or (wrongly) with a value joined by "="; `joined` tells which.
const FlagOption* MatchFlag(std::string_view argument, bool& joined) {
  for (const FlagOption& flag : kFlagOptions) {
    joined = argument.size() > flag.name.size() && IsLong(flag.name) && argument.starts_with(flag.name) &&
             argument[flag.name.size()] == '=';
    if (argument == flag.name || joined) return &flag;
  }
  return nullptr;
}

// A word that can only be meant as one of the long options ("--help", "--start=3"). Given as an
// option's value it is taken for a value forgotten, not for the value.
bool IsLongOption(std::string_view word) {
  bool joined = false;
  if (const FlagOption* flag = MatchFlag(word, joined)) return IsLong(flag->name);
  const ValueMatch match = MatchValueOption(word);
  return match.option != nullptr && IsLong(match.option->name);
}

// --help or --version anywhere among the options (not as a value, not after "--"): the first.
const FlagOption* AnswerAsked(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    bool joined = false;
    const FlagOption* flag = MatchFlag(argument, joined);
    const bool answers =
        flag != nullptr && (flag->field == &BatchOptions::help || flag->field == &BatchOptions::version);
    if (answers && !joined) return flag;
    const ValueMatch match = MatchValueOption(argument);
    if (match.option != nullptr && !match.joined) ++i;  // its value is no --help
  }
  return nullptr;
}

}  // namespace

std::string ParseBatchOptions(const std::vector<std::string>& arguments, BatchOptions& options) {
  options = BatchOptions{};
  if (const FlagOption* answer = AnswerAsked(arguments)) {
    options.*(answer->field) = true;
    return "";
  }

  std::vector<const ValueOption*> given;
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
    bool joined = false;
    if (const FlagOption* flag = MatchFlag(argument, joined)) {
      if (joined) return "option " + std::string(flag->name) + " takes no value";
      options.*(flag->field) = true;
      continue;
    }
    const ValueMatch match = MatchValueOption(argument);
    const ValueOption* matched = match.option;
    if (matched == nullptr) return "unknown option " + Quoted(argument);
    std::string_view value;
    if (match.joined) {
      value = *match.joined;
    } else if (i + 1 >= arguments.size() || IsLongOption(arguments[i + 1])) {
      return "option " + std::string(matched->name) + " needs a value";
    } else {
      value = arguments[++i];
    }
    for (const ValueOption* earlier : given) {
      if (!matched->repeats && SameOption(*earlier, *matched)) {
        return "option " + std::string(matched->name) + " given twice" +
               (earlier->name != matched->name ? " (" + std::string(earlier->name) + " is the same option)"
                                               : "");
      }
    }
    given.push_back(matched);
    if (matched->field != nullptr) {
      options.*(matched->field) = std::string(value);
    } else if (std::string error = matched->take(value, options); !error.empty()) {
      return error;
    }
  }
  if (options.fit && (options.startRow || options.leftMargin)) {
    return "--fit chooses the start row and left margin itself: give it without --start-row and "
           "--left-margin";
  }
  if (std::string clash = StockClash(options); !clash.empty()) return clash;
  if (options.disks.empty()) return "no DISK given";
  return "";
}

}  // namespace tagmora
