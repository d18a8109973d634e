#pragma once
// What the usage texts of the command line (tagmora --help, tagmora batch --help) are made of:
// lines at most kUsageWidth columns wide, and the lists they take from the program's tables.
#include <span>
#include <string>
#include <string_view>

namespace tagmora {

inline constexpr size_t kUsageWidth = 79;

// `words` wrapped at blanks into lines of at most kUsageWidth columns: the first begins with
// `head`, padded with blanks to `column` (or followed by one blank when it is longer), the others
// with `column` blanks. Every line ends with a line break; a word longer than a line stands alone.
std::string HangingLines(std::string_view head, size_t column, std::string_view words);

// The head of an option's line: "  -o, --output DEST", "  --fit".
std::string OptionHead(std::string_view shortName, std::string_view name, std::string_view value);

// The items as words: "a", "a or b", "a, b or c" (`last` in place of " or ").
std::string ListInWords(std::span<const std::string> items, std::string_view last = " or ");

// The image forms with their endings, as the drives take them: each image form of the forms
// table with its endings, then "or an archive" with the archives' endings.
std::string ImageFormsWithEndings();
// The names of the forms of the table that are images, in words ("raw, ImageDisk, ...", the last
// after "or").
std::string ImageFormNames();

// The stocks of one label a page, or the sheets, each with what it is: "avery-5197 (letter sheets
// of 12 5.25-inch labels) or avery-5196 (...)".
std::string StocksInWords(bool oneLabelAPage);
// The names of the stocks made for one sheet, which a run takes when told no sheet.
std::string StocksMadeForOneSheet();

}  // namespace tagmora
