#include "model/sheet_layout.h"

#include <algorithm>

namespace tagmora {
namespace {

constexpr SheetLayout k525Layout{
    .labelCount = 12,
    .labelsPerRow = 2,
    .rowsBetweenLabelRows = 9,
    .separatorLength = 38,
    .namesPerLine = 5,
    .nameLines = 10,
    .lastNameIndex = 44,
    .nameLinesComment = 9,
    .lastNameIndexComment = 39,
    .columnFromMargin = {-2, 39, 0},
    .secondLabelNudged = true,
    .lineEndAtRowStart = true,
    .vmi5BeforeNameLineEnd = false,
};
constexpr SheetLayout k35Layout{
    .labelCount = 9,
    .labelsPerRow = 3,
    .rowsBetweenLabelRows = 18,
    .separatorLength = 23,
    .namesPerLine = 3,
    .nameLines = 15,
    .lastNameIndex = 44,
    .nameLinesComment = 14,
    .lastNameIndexComment = 41,
    .columnFromMargin = {-2, 26, 53},
    .secondLabelNudged = false,
    .lineEndAtRowStart = false,
    .vmi5BeforeNameLineEnd = true,
};

}  // namespace

const SheetLayout& LayoutFor(DiskSize size) {
  return size == DiskSize::Size525 ? k525Layout : k35Layout;
}

int LabelRow(const SheetLayout& layout, int startRow, int labelNumber, int line) {
  return startRow + layout.rowsBetweenLabelRows * ((labelNumber - 1) / layout.labelsPerRow) + line;
}

int LabelColumn(const SheetLayout& layout, int leftMargin, int labelNumber) {
  const int positionInRow = (labelNumber - 1) % layout.labelsPerRow;
  const int column = leftMargin + layout.columnFromMargin[static_cast<size_t>(positionInRow)];
  return positionInRow == 0 ? std::max(column, 0) : column;
}

}  // namespace tagmora
