#include "proof/label_pages.h"

#include <algorithm>
#include <cmath>

#include "proof/page_files.h"

namespace tagmora {

namespace {

// A proof shows the label with this much paper around it, and its note above.
constexpr double kProofMarginPt = 0.25 * kPointsPerInch;
constexpr double kProofNoteBandPt = 0.5 * kPointsPerInch;

// "97%": the size, rounded down so that a label just short of its size never reads 100%.
std::string Percent(double scale) {
  return std::to_string(static_cast<int>(std::floor(scale * 100))) + "%";
}

}  // namespace

StockLabel PrepareLabel(const LabelLines& label, const LabelStock& stock, PagePainter& painter) {
  PageFontMetrics metrics(painter.Fonts());
  StockLabel out;
  out.text = LayOutLabel(label, metrics);
  const std::vector<PageLine> lines = LinesOf(out.text, painter.Fonts());
  bool hasInk = false;
  const InkBox ink = InkOfLines(lines, hasInk);
  out.placement = PlaceLabel(stock, hasInk, ink);
  out.runOutside.assign(out.text.runs.size(), false);
  const LabelRect& printable = out.placement.printable;
  for (const PageLine& line : lines) {
    if (!line.hasInk) continue;
    const InkBox box = OnFrame(out.placement, line.ink);
    if (printable.Holds(box.left, box.top, box.right, box.bottom)) continue;
    ++out.outside;
    std::fill(out.runOutside.begin() + static_cast<std::ptrdiff_t>(line.firstRun),
              out.runOutside.begin() + static_cast<std::ptrdiff_t>(line.endRun), true);
  }
  return out;
}

void AddLabelPage(PdfWriter& document, PagePainter& painter, const StockLabel& label) {
  document.AddPage(label.placement.pageWidth, label.placement.pageHeight, [&](PageCanvas& canvas) {
    painter.DrawLabel(canvas, label.text, label.placement.toPage);
  });
}

int WriteLabelPng(PageDrawing& drawing, const std::string& path, PagePainter& painter,
                  const StockLabel& label, std::string_view note, OutputCheck* check) {
  const LabelPlacement& placement = label.placement;
  const LabelRect at{kProofMarginPt, kProofNoteBandPt, placement.frameWidth, placement.frameHeight};
  const Paper sheet{.media = nullptr,
                    .widthPt = placement.frameWidth + 2 * kProofMarginPt,
                    .heightPt = placement.frameHeight + kProofNoteBandPt + kProofMarginPt};
  return drawing.PngFile(
      path, sheet, kProofDpi, PagePainter::ProofColours(), painter.Fonts(),
      [&](PageCanvas& canvas) {
        painter.DrawLabelProof(canvas, label.text, at, placement.toFrame, label.runOutside, note);
      },
      check);
}

void ScaleNotes::Add(const StockLabel& label) {
  ++labels_;
  if (label.placement.scale >= 1) return;
  ++scaled_;
  least_ = std::min(least_, label.placement.scale);
}

std::string ScaleNotes::Text(const LabelStock& stock) const {
  if (scaled_ == 0) return "";
  const std::string which =
      std::to_string(scaled_) + " of " + std::to_string(labels_) + " label" + (labels_ == 1 ? "" : "s");
  if (scaled_ == 1)
    return std::string(stock.name) + ": " + which + " drawn at " + Percent(least_) +
           " of the sheet's size to fit";
  return std::string(stock.name) + ": " + which + " drawn smaller to fit, the smallest at " +
         Percent(least_) + " of the sheet's size";
}

std::string LabelNote(const LabelStock& stock, int number, const StockLabel& label,
                      const std::string& leftOut) {
  std::string note = std::string(stock.name) + ", label " + std::to_string(number);
  if (label.placement.scale < 1)
    note += ": drawn at " + Percent(label.placement.scale) + " of the sheet's size to fit";
  if (label.outside > 0)
    note += "; " + std::to_string(label.outside) + " line" + (label.outside == 1 ? "" : "s") +
            " outside its printable part";
  if (!leftOut.empty()) note += (label.placement.scale < 1 || label.outside > 0 ? "; " : ": ") + leftOut;
  return note;
}

}  // namespace tagmora
