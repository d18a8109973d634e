#pragma once
// The lists the usage texts of the command line (tagmora --help, tagmora batch --help) take from
// the program's tables; their lines are model/usage_lines.h's.
#include <span>
#include <string>
#include <string_view>

#include "model/usage_lines.h"

namespace tagmora {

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
