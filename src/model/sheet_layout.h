#pragma once
// Where the labels of a sheet are printed, as the printer is told: rows of 1/6 inch from the
// start row and columns of 1/10 inch from the left margin of the sheet in force, and what each
// label holds. The renderer prints by it; reading a print back places its lines by it.
#include <array>
#include <cstdint>

#include "model/disk_size.h"

namespace tagmora {

inline constexpr double kRowInches = 1.0 / 6;      // a start row's unit
inline constexpr double kColumnInches = 1.0 / 10;  // a left margin's unit

struct SheetLayout {
  int labelCount;
  int labelsPerRow;
  int rowsBetweenLabelRows;
  int separatorLength;
  int namesPerLine;
  int16_t nameLines, lastNameIndex;                // without a comment
  int16_t nameLinesComment, lastNameIndexComment;  // with a comment
  // Column of each position in a row from the left margin; the first is max(margin - 2, 0).
  std::array<int, 3> columnFromMargin;
  // The 5.25-inch sheet moves its second label 1/20 inch further right with a small blank.
  bool secondLabelNudged;
  bool lineEndAtRowStart;      // a row of 5.25-inch labels starts one line further down
  bool vmi5BeforeNameLineEnd;  // the 3.5-inch sheet sets the name spacing again before each line end
};

inline constexpr int kLabelHeaderLines = 3;  // title, comment or separator, separator

const SheetLayout& LayoutFor(DiskSize size);

// The printer row of header line `line` (0-2) of label `labelNumber` (1-based), and the column
// its text starts at.
int LabelRow(const SheetLayout& layout, int startRow, int labelNumber, int line);
int LabelColumn(const SheetLayout& layout, int leftMargin, int labelNumber);

}  // namespace tagmora
