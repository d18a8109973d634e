#pragma once
// The lines every usage text of the command line (tagmora --help, batch --help, find --help,
// --render --help) is made of: at most kUsageWidth columns wide, an option's line from its row.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "model/command_options.h"
#include "platform/text.h"

namespace tagmora {

inline constexpr size_t kUsageWidth = 79;

// `words` wrapped at blanks into lines of at most kUsageWidth columns: the first begins with
// `head`, padded with blanks to `column` (or followed by one blank when it is longer), the others
// with `column` blanks. Every line ends with a line break; a word longer than a line stands alone.
std::string HangingLines(std::string_view head, size_t column, std::string_view words);

// The head of an option's line: "  -o, --output DEST", "  --fit".
std::string OptionHead(std::string_view shortName, std::string_view name, std::string_view value);

// A line for each option of `table`, in its order: its head, then its help from `column`, each
// of `fields` in the help replaced by its value (ExpandFields).
template <typename Options>
std::string OptionLines(std::span<const CommandOption<Options>> table, size_t column,
                        std::initializer_list<TextField> fields = {}) {
  std::string lines;
  for (const CommandOption<Options>& option : table) {
    lines += HangingLines(OptionHead(option.shortName, option.name, option.value), column,
                          ExpandFields(option.help, fields));
  }
  return lines;
}

}  // namespace tagmora
