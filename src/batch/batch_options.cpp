#include "batch/batch_options.h"

#include <charconv>
#include <optional>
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
    "images is a DISK for each, ARCHIVE:NAME, in natural order of their names. A flux image is "
    "decoded as an IBM MFM diskette, only the tracks a label needs (a KryoFlux stream set is named "
    "by any of its trackCC.H.raw files); an FM, GCR or Amiga disk is not a PC disk.";

constexpr const char* kAfterOptions =
    "\n"
    "Titles and comments keep printable ASCII, at most 36 characters (23 on the\n"
    "3.5-inch sheet). A disk that cannot be read is named on stderr with what went\n"
    "wrong, and left out. On a terminal, stderr shows the progress and, at the end,\n"
    "what was done. No output (nor a proof's later page) is written over a DISK, any\n"
    "disk image or archive (by its name or its content), the settings or the other\n"
    "output: such a run, or dry run, is refused before anything is written.\n"
    "\n"
    "Exit status: 0 every disk labelled; 1 nothing done; 2 some disks left out, a\n"
    "run that --fit fits nowhere, or a usage error (then nothing was read or\n"
    "written, and the last line on stderr is the one that points at --help).\n";

using command_options::Quoted;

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
  return TakeSheetValue(value, options.sheet);
}

std::string TakeStock(std::string_view value, BatchOptions& options) {
  std::string problem = StockOptionProblem(value);
  if (problem.empty()) options.stock = std::string(value);
  return problem;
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
  } else if (EndsWithNoCase(value, ".sqlite") || EndsWithNoCase(value, ".db")) {
    options.catalogueFormat = CatalogueFormat::Collection;
  } else if (EndsWithNoCase(value, ".html")) {
    options.catalogueFormat = CatalogueFormat::Html;
  } else {
    return "--catalogue takes a file ending in .csv, .json, .sqlite, .db or .html, not " + Quoted(value);
  }
  options.cataloguePath = std::string(value);
  return "";
}

// The options, in the order the help lists them; a new option is a row here, its field in
// BatchOptions and its paragraph in the manual. In a help line, {endings} stands for the image
// forms' endings, {sheets} and {printers} for the sheet stocks and the label printers' stocks,
// {oneSheet} for the stocks made for one sheet.
constexpr BatchOption kBatchOptions[] = {
    {.name = "--images",
     .value = "FOLDER",
     .take = TakeImages,
     .repeats = true,
     .help = "each {endings} file of FOLDER (any case) is a DISK, in natural order "
             "(disk2 before disk10, as ls -v sorts them)",
     .names = OptionValue::Folder},
    {.name = "--start",
     .value = "N",
     .take = TakeStart,
     .help = "first position to fill, 1 to 12 (or 9); default 1"},
    {.name = "--sheet",
     .value = "SIZE",
     .take = TakeSheet,
     .help = "5.25 (12 labels) or 3.5 (9 labels); default: the settings', or with a --stock made for one "
             "sheet ({oneSheet}) that sheet",
     .names = OptionValue::Sheet},
    {.name = "--stock",
     .value = "NAME",
     .take = TakeStock,
     .help = "the labels printed on: {sheets}, each size's default; or one label a page to a PDF, a PNG (a "
             "file a label) or a cups: queue: {printers}",
     .names = OptionValue::Stock},
    {.name = "--start-row",
     .value = "N",
     .take = TakeStartRow,
     .help = "the sheet's start row for this run, 1 to 15 (default: the settings'; the settings file is not "
             "changed)"},
    {.name = "--left-margin",
     .value = "N",
     .take = TakeLeftMargin,
     .help = "the sheet's left margin for this run, 1 to 15 (likewise)"},
    {.name = "--fit",
     .flag = &BatchOptions::fit,
     .help = "every page printed with one start row and left margin, of those that put every line of every "
             "page inside its own label the ones that suit the stock best, told on stdout; not with "
             "--start-row or --left-margin"},
    {.name = "--settings",
     .value = "FILE",
     .text = &BatchOptions::settingsPath,
     .help = "the settings (default: TAGMORA.DTA in this directory)",
     .names = OptionValue::File},
    {.name = "--title",
     .value = "TEMPLATE",
     .text = &BatchOptions::titleTemplate,
     .help = "the title: {label} volume label, {name} file or folder name without extension, {n} the disk's "
             "number in the run (default: the volume label, else the name)"},
    {.name = "--comment",
     .value = "TEXT",
     .text = &BatchOptions::commentTemplate,
     .help = "the comment line, when the comment option is on (same fields)"},
    {.name = "--output",
     .shortName = "-o",
     .value = "DEST",
     .text = &BatchOptions::output,
     .help = "where the pages go (default: TAGMORA_PRINTER, else LPT1.PCL): every destination of the "
             "interactive program",
     .names = OptionValue::File},
    {.name = "--catalogue",
     .value = "FILE",
     .take = TakeCatalogue,
     .help = "a row for each disk to FILE.csv or FILE.json, columns: disk, page, position, title, comment, "
             "names, left_out (how many were left out), serial, label, error. FILE.sqlite or FILE.db: a "
             "collection of every file on every one, added to (tagmora find searches it); FILE.html: a web "
             "view of them with a search box",
     .names = OptionValue::File},
    {.name = "--collect",
     .flag = &BatchOptions::collect,
     .help = "every file of every disk into your collection, "
             "$XDG_DATA_HOME/tagmora/collection.sqlite (~/.local/share/tagmora/ when unset), which tagmora "
             "find searches"},
    {.name = "--digests",
     .flag = &BatchOptions::digests,
     .help = "each file's CRC-32 and SHA-1 into the collection too (its files read whole)"},
    {.name = "--dry-run",
     .flag = &BatchOptions::dryRun,
     .help = "shows page, position, names printed and left out, title and disk only"},
    HelpOption(&BatchOptions::help),
    VersionOption(&BatchOptions::version),
};

}  // namespace

std::span<const BatchOption> BatchOptionTable() {
  return kBatchOptions;
}

std::string BatchUsage() {
  const std::string archives = EndingsOf(&ImageForm::HoldsImages);
  std::string usage =
      "Usage: tagmora batch [OPTIONS] DISK...\n\n" +
      HangingLines("", 0,
                   ExpandFields(kIntroduction, {{"{forms}", ImageFormNames()}, {"{archives}", archives}})) +
      "\nOptions:\n";
  usage += OptionLines(BatchOptionTable(), kHelpColumn,
                       {{"{endings}", EndingsOf()},
                        {"{sheets}", StocksInWords(false)},
                        {"{printers}", StocksInWords(true)},
                        {"{oneSheet}", StocksMadeForOneSheet()}});
  std::vector<std::string> repeating;
  for (const BatchOption& option : kBatchOptions) {
    if (option.repeats) repeating.emplace_back(option.name);
  }
  usage += "An option is given once; " + ListInWords(repeating, " and ") +
           (repeating.size() == 1 ? " may be given again.\n" : " may be given again and again.\n");
  return usage + kAfterOptions;
}

namespace {

std::string TakeDisk(std::string_view argument, BatchOptions& options) {
  options.disks.push_back({std::string(argument), false});
  return "";
}

}  // namespace

std::string ParseBatchOptions(const std::vector<std::string>& arguments, BatchOptions& options) {
  if (std::string error = ParseCommandOptions<BatchOptions>(kBatchOptions, arguments, options, TakeDisk);
      !error.empty() || options.help || options.version) {
    return error;
  }
  if (options.fit && (options.startRow || options.leftMargin)) {
    return "--fit chooses the start row and left margin itself: give it without --start-row and "
           "--left-margin";
  }
  if (std::string clash = StockClash(options); !clash.empty()) return clash;
  if (options.collect && options.cataloguePath && options.catalogueFormat == CatalogueFormat::Collection) {
    return "--collect writes your collection: not with --catalogue " + *options.cataloguePath;
  }
  const bool collection =
      options.collect || (options.cataloguePath && options.catalogueFormat == CatalogueFormat::Collection);
  if (options.digests && !collection) {
    return "--digests goes into a collection: give it with --collect or --catalogue FILE.sqlite";
  }
  if (options.disks.empty()) return "no DISK given";
  return "";
}

}  // namespace tagmora
