#pragma once
// The label stocks the sheets are printed on, one table by sheet size and paper: for the
// 5.25-inch sheet 12 labels of 4 x 1.5 inches (avery-5197), for the 3.5-inch sheet 9 labels of
// 2.75 x 2.75 inches (avery-5196), both on letter paper. A stock gives its labels as rectangles
// on its paper.
#include <string_view>
#include <vector>

#include "model/disk_size.h"
#include "platform/paper.h"

namespace tagmora {

struct LabelRect {
  double x = 0, y = 0, width = 0, height = 0;  // points from the sheet's top-left corner

  // True when the box lies wholly inside the label (edges included).
  bool Holds(double left, double top, double right, double bottom) const;
};

struct LabelStock {
  const char* name;  // as the user names it: "avery-5197"
  DiskSize sheet;    // the label sheet it is made for
  const Paper* paper;
  int columns, rows;
  // Inches: one label's size, the top-left label's corner on the paper, and the distance from a
  // label to the next one across and down.
  double width, height, left, top, pitchAcross, pitchDown;

  // The labels, row by row from the top-left.
  std::vector<LabelRect> Labels() const;
};

// The stock a sheet size is printed on, on letter paper.
const LabelStock& SheetStock(DiskSize sheet, const Paper& paper = kLetter);
// The stock of that name, or null.
const LabelStock* StockNamed(std::string_view name);

}  // namespace tagmora
