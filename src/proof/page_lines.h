#pragma once
// The lines of text on a page the PCL reader laid out. A line is what the printer prints from
// one cursor position on without being moved elsewhere (a change of font does not break it): a
// title, a separator, or the names of one label on one name line.
#include <cstddef>
#include <vector>

#include "platform/page_drawing.h"
#include "proof/pcl_page.h"

namespace tagmora {

PageFace FaceOf(const PclFont& font);

// Where characters leave ink on the sheet, in points from its top-left corner.
struct InkBox {
  double left, top, right, bottom;
};

// The box around `a` and `b`.
InkBox Around(const InkBox& a, const InkBox& b);

struct PageLine {
  size_t firstRun = 0, endRun = 0;  // the page's runs [firstRun, endRun)
  double x = 0, baseline = 0;       // where its first character starts
  double row = -1, column = -1;     // where the cursor was placed for it (TextRun)
  bool hasInk = false;              // some character of it is not a blank
  bool clipped = false;             // cut short at the right edge (TextRun::clipped)
  InkBox ink{};                     // the box around the ink of all its characters

  // Placed by a move to a row (a title, a comment or a separator), not by a line feed.
  bool PlacedByRow() const { return row >= 0; }
};

std::vector<PageLine> LinesOf(const PclPage& page, PageFonts& fonts);

}  // namespace tagmora
