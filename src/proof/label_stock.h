#pragma once
// The label stock the sheets are printed on, as rectangles on the letter sheet: 12 labels of
// 4 x 1.5 inches for the 5.25-inch sheet, 9 labels of 2.75 x 2.75 inches for the 3.5-inch one.
#include <vector>

namespace tagmora {

struct LabelRect {
  double x = 0, y = 0, width = 0, height = 0;  // points from the sheet's top-left corner

  // True when the box lies wholly inside the label (edges included).
  bool Holds(double left, double top, double right, double bottom) const;
};

// The labels of the sheet with that many labels (9: the 3.5-inch sheet; anything else: the
// 5.25-inch sheet of 12), row by row from the top-left.
std::vector<LabelRect> LabelStock(int labelsPerSheet);

}  // namespace tagmora
