#pragma once
// One label laid out on a page of its own, for the stocks of label printers: its lines as the
// sheet prints them, in the sheet's faces and sizes and at its line spacing and pitches, then put
// on the stock's page (turned where the stock lies across it) inside the margins its printers
// leave unprinted, made smaller just enough when it does not fit.
#include <vector>

#include "platform/page_drawing.h"
#include "platform/printer_sink.h"
#include "proof/label_stock.h"
#include "proof/page_lines.h"
#include "proof/pcl_page.h"

namespace tagmora {

// The label's runs as the sheet prints them, in points from the left end of its title's baseline:
// the title (Helvetica class, 10 points), the comment (Times, 10 points) and the separator
// (Courier, 10 pitch) on header lines 1/6 inch apart; the names (Courier, 20 pitch, folders
// bold italic) 5/48 inch apart from the separator's line down.
PclPage LayOutLabel(const LabelLines& label, FontMetrics& metrics);

// Where a laid-out label goes on its stock's page.
struct LabelPlacement {
  double pageWidth = 0, pageHeight = 0;    // the page as the printer takes it
  double frameWidth = 0, frameHeight = 0;  // the label as one reads it (a turned page's sides swapped)
  LabelRect printable;                     // of the frame: inside the unprinted margins
  double scale = 1;                        // below 1 when the label did not fit at the sheet's sizes
  PageTransform toFrame;                   // the laid-out label onto the frame
  PageTransform toPage;                    // the laid-out label onto the page
};

// The label's ink (`ink`, around every line of it; `hasInk` false for none) at the top-left of
// the printable part of the frame, scaled down only as far as it must be to fit it; a stock whose
// length follows its label is made as long as the ink needs, its paper's length at the least.
LabelPlacement PlaceLabel(const LabelStock& stock, bool hasInk, const InkBox& ink);

// The box around the ink of all the lines; `hasInk` tells whether any has ink.
InkBox InkOfLines(const std::vector<PageLine>& lines, bool& hasInk);

// The ink box `box` of the laid-out label, moved onto the frame by `placement`.
InkBox OnFrame(const LabelPlacement& placement, const InkBox& box);

}  // namespace tagmora
