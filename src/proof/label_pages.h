#pragma once
// The pages of a stock of one label a page: each filled label laid out (label_layout.h) and
// drawn on a page of its own, into a PDF or as a PNG proof of one label a file, and what a run
// of them tells: which labels had to be drawn smaller than the sheet draws them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/page_drawing.h"
#include "platform/printer_sink.h"
#include "proof/label_layout.h"
#include "proof/label_stock.h"
#include "proof/page_painter.h"

namespace tagmora {

// A label laid out and placed on its stock, ready to be drawn.
struct StockLabel {
  PclPage text;                  // the laid-out label
  LabelPlacement placement;      // on its page
  std::vector<bool> runOutside;  // by run: ink outside the printable part of the label
  int outside = 0;               // lines with ink outside it
};

StockLabel PrepareLabel(const LabelLines& label, const LabelStock& stock, PagePainter& painter);

// Adds the label's page, of its own size, to `document`.
void AddLabelPage(PdfWriter& document, PagePainter& painter, const StockLabel& label);

// A proof of the label as one reads it, at kProofDpi: the label's outline with a margin around it
// and `note` above it, into a file that `check` is asked about. 0 or the DOS error code of the
// failure (see PageDrawing).
[[nodiscard]] int WriteLabelPng(PageDrawing& drawing, const std::string& path, PagePainter& painter,
                                const StockLabel& label, std::string_view note, OutputCheck* check = nullptr);

// What a run of labels tells once: how many were made smaller to fit, and how small ("dymo-30256:
// 1 of 3 labels drawn at 97% of the sheet's size to fit"); empty when none was.
class ScaleNotes {
 public:
  void Add(const StockLabel& label);
  std::string Text(const LabelStock& stock) const;

 private:
  int labels_ = 0, scaled_ = 0;
  double least_ = 1;
};

// "dymo-30256, label 3: drawn at 97% of the sheet's size to fit" or "dymo-30256, label 3", for
// a proof's margin (and the lines outside the printable part, and the names left out
// (LabelLines::leftOut), if any).
std::string LabelNote(const LabelStock& stock, int number, const StockLabel& label,
                      const std::string& leftOut);

}  // namespace tagmora
