#include "batch/find_command.h"

#include <string_view>

#include "batch/host_text.h"
#include "collection/collection_reader.h"
#include "collection/name_match.h"
#include "model/command_options.h"
#include "model/usage_lines.h"

namespace tagmora {

namespace {

constexpr size_t kHelpColumn = 20;

constexpr const char* kFindIntroduction =
    "Usage: tagmora find [--catalogue FILE] [--json] PATTERN...\n"
    "\n"
    "Tells which disk of the collection holds a file. A PATTERN with * ? or . is a\n"
    "DOS mask (*.EXE, SLOT?.SAV, ?EPHYR.DOC), matched against 8.3 names as DOS\n"
    "matches them; any other holds words (its runs of letters and digits), and\n"
    "finds the names (8.3 or long) one of whose words begins with each of them, in\n"
    "any case, accented, Greek and Cyrillic letters too. A file is found when it\n"
    "matches one of the masks (when there are any) and every word, at any depth of\n"
    "its disk.\n"
    "\n"
    "Each file found is a line: the disk's volume label, serial number and where it\n"
    "was read from (or \"last seen at PATH on DATE\" when another disk has been read\n"
    "from its image file since), the page and position of its label when one was\n"
    "printed, then the file's DOS path, size and date.\n"
    "\n"
    "Options:\n";

constexpr const char* kFindAfterOptions =
    "An option is given once; \"--\" ends the options, so that a PATTERN that begins\n"
    "with \"-\" follows it.\n"
    "\n"
    "Exit status: 0 a file found; 1 none; 2 a usage error (an empty PATTERN, one of\n"
    "neither letter nor digit that is no mask), or a collection that cannot be read.\n";

struct FindOptions {
  std::optional<std::string> catalogue;  // unset: the user's collection
  bool json = false;
  bool help = false;
  std::vector<std::string> patterns;
};

constexpr CommandOption<FindOptions> kFindOptions[] = {
    {.name = "--catalogue",
     .value = "FILE",
     .text = &FindOptions::catalogue,
     .help = "the collection to search (default: the one batch --collect writes, "
             "$XDG_DATA_HOME/tagmora/collection.sqlite, or ~/.local/share/tagmora/collection.sqlite)",
     .names = OptionValue::File},
    {.name = "--json", .flag = &FindOptions::json, .help = "the files found as a JSON array of objects"},
    HelpOption(&FindOptions::help),
};

constexpr int kNothingFound = 1;
constexpr int kTrouble = 2;

std::string SizeText(const FoundFile& file) {
  return (file.attributes & 0x10) != 0 ? "<DIR>" : std::to_string(file.size);
}

std::string Line(const FoundFile& file, bool ascii) {
  std::string line = file.label.empty() ? "(no label)" : file.label;
  line += "  " + (file.serial.empty() ? std::string("-") : file.serial);
  line += "  " +
          (file.lastSeen.empty() ? file.diskPath : "last seen at " + file.diskPath + " on " + file.lastSeen);
  line += file.page ? "  page " + std::to_string(*file.page) + " position " + std::to_string(*file.position)
                    : "  not printed";
  line += "  " + file.path + "  " + SizeText(file);
  if (!file.date.empty()) line += "  " + file.date + " " + file.time.substr(0, 5);
  if (!file.longName.empty()) line += "  \"" + file.longName + "\"";
  return ConsoleText(line, ascii);
}

std::string Json(const FoundFile& file) {
  const auto text = [](const std::string& value) { return value.empty() ? "null" : JsonString(value); };
  const auto number = [](const std::optional<int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
  };
  return "{\"disk\": {\"label\": " + text(file.label) + ", \"serial\": " + text(file.serial) +
         ", \"path\": " + JsonString(file.diskPath) + ", \"last_seen\": " + text(file.lastSeen) +
         ", \"form\": " + JsonString(file.form) + ", \"digest\": " + JsonString(file.digest) +
         ", \"page\": " + number(file.page) + ", \"position\": " + number(file.position) +
         "}, \"path\": " + JsonString(file.path) + ", \"name\": " + JsonString(file.name) +
         ", \"long_name\": " + text(file.longName) +
         ", \"directory\": " + ((file.attributes & 0x10) != 0 ? "true" : "false") +
         ", \"size\": " + std::to_string(file.size) + ", \"attributes\": " + std::to_string(file.attributes) +
         ", \"date\": " + text(file.date) + ", \"time\": " + text(file.time) + "}";
}

}  // namespace

std::string FindUsage() {
  return kFindIntroduction + OptionLines<FindOptions>(kFindOptions, kHelpColumn) + kFindAfterOptions;
}

std::vector<OptionSpelling> FindOptionSpellings() {
  return SpellingsOf<FindOptions>(kFindOptions);
}

int RunFindCommand(const std::vector<std::string>& arguments, const std::string& collection, std::FILE* out,
                   std::FILE* err, bool utf8) {
  const auto misused = [err, utf8](const std::string& problem) {
    std::fprintf(err, "tagmora find: %s\nTry 'tagmora find --help' for more information.\n",
                 ConsoleText(problem, !utf8).c_str());
    return kTrouble;
  };
  FindOptions options;
  if (const std::string error = ParseCommandOptions<FindOptions>(
          kFindOptions, arguments, options, AddOperand<FindOptions, &FindOptions::patterns>);
      !error.empty()) {
    return misused(error);
  }
  if (options.help) {
    std::fputs(FindUsage().c_str(), out);
    return 0;
  }
  const bool catalogueGiven = options.catalogue.has_value();
  const std::string path = options.catalogue.value_or(collection);
  const std::vector<std::string>& patterns = options.patterns;
  if (patterns.empty()) return misused("no PATTERN given");
  for (const std::string& pattern : patterns) {
    if (pattern.empty())
      return misused("an empty PATTERN matches nothing: give a word or a mask (*.* is every file)");
    if (!IsMask(pattern) && PatternWords(pattern).empty())
      return misused("the PATTERN '" + pattern + "' holds no letter or digit and is no mask");
  }
  std::string problem;
  bool none = false;
  const std::unique_ptr<CollectionReader> reader = CollectionReader::Open(path, problem, none);
  const auto trouble = [&] {
    if (none) {
      problem = "no collection yet at " + path + ": tagmora batch " +
                (catalogueGiven ? "--catalogue " + path + " DISK... makes one"
                                : std::string("--collect DISK... makes it"));
    }
    std::fprintf(err, "tagmora find: %s\n", ConsoleText(problem, !utf8).c_str());
    return kTrouble;
  };
  if (!reader) return trouble();
  size_t found = 0;
  if (options.json) std::fputs("[", out);
  const bool read = reader->Find(
      patterns,
      [&](const FoundFile& file) {
        if (options.json) {
          std::fprintf(out, "%s\n  %s", found == 0 ? "" : ",", Json(file).c_str());
        } else {
          std::fprintf(out, "%s\n", Line(file, !utf8).c_str());
        }
        ++found;
        return std::ferror(out) == 0;
      },
      problem);
  if (options.json) std::fputs(found == 0 ? "]\n" : "\n]\n", out);
  if (!read) return trouble();
  return found == 0 ? kNothingFound : 0;
}

}  // namespace tagmora
