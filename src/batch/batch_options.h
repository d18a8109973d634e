#pragma once
// The command line of `tagmora batch`: which disks, which sheet and settings, what goes on the
// labels and where the pages and the catalogue go.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/command_options.h"
#include "model/disk_size.h"

namespace tagmora {

// One DISK of the command line, or an --images folder whose image files are disks.
struct DiskArgument {
  std::string path;
  bool imageFolder = false;
};

// What --catalogue writes, by its file's ending: a row a disk (CSV, JSON), the collection of every
// file of every disk (an SQLite database, .sqlite or .db), or a page of the disks (HTML).
enum class CatalogueFormat { Csv, Json, Collection, Html };

struct BatchOptions {
  std::vector<DiskArgument> disks;  // in command-line order
  int start = 1;                    // the first position filled, 1-based; checked against the sheet later
  std::optional<DiskSize> sheet;    // unset: the settings file's sheet (or the size a stock is made for)
  // The label stock, as the user named it (checked: one of the stocks); unset: the sheet's own.
  std::optional<std::string> stock;
  // The start row and left margin of the sheet for this run (the settings file is not
  // written); unset: the settings'. With `fit`, the run chooses them for each page.
  std::optional<int> startRow, leftMargin;
  bool fit = false;
  std::optional<std::string> settingsPath;  // unset: TAGMORA.DTA in the current directory
  std::optional<std::string> titleTemplate;
  std::optional<std::string> commentTemplate;
  std::optional<std::string> output;  // unset: TAGMORA_PRINTER, then LPT1.PCL
  std::optional<std::string> cataloguePath;
  CatalogueFormat catalogueFormat = CatalogueFormat::Csv;
  bool collect = false;  // --collect: every disk into the user's collection
  bool digests = false;  // each file's CRC-32 and SHA-1 into the collection
  bool dryRun = false;
  bool help = false;     // --help or -h: the usage only
  bool version = false;  // --version or -V: the version only
};

// Reads the arguments after "batch". Returns an empty text and fills `options`, or the usage
// error, in one line naming the problem: an unknown option, a value missing or not taken, an
// option that takes one value given twice (-o and --output are one option), no DISK, a sheet
// stock with the other --sheet, --fit with a stock of one label a page. A stock made for one
// sheet (a sheet stock, a 3.5-inch diskette label) gives the sheet its size when --sheet does not.
// --help (-h) and --version (-V) are taken whatever else is there, but as an option's value;
// the first of them wins. A value follows its option as the next argument, after "=" of a long
// option or right after a short one ("-oFILE"). It may begin with "-", but a long option of the
// command given where a value belongs ("--title --help") is refused as a value forgotten;
// "--title=--help" is the literal value. "--" ends the options.
std::string ParseBatchOptions(const std::vector<std::string>& arguments, BatchOptions& options);

// An option of batch mode's command line, a row of its table (model/command_options.h); the help
// builds the option's line from its row.
using BatchOption = CommandOption<BatchOptions>;

// Every option, in the order the help lists them.
std::span<const BatchOption> BatchOptionTable();

// The --help text, lines of at most 79 columns.
std::string BatchUsage();

}  // namespace tagmora
