#pragma once
// Draws the pages the PCL reader lays out: the page as the printer prints it, or a proof on the
// label stock.
#include <string_view>
#include <vector>

#include "platform/page_drawing.h"
#include "proof/label_stock.h"
#include "proof/page_lines.h"
#include "proof/pcl_page.h"

namespace tagmora {

// The advance widths of the page fonts, for the reader's proportional text.
class PageFontMetrics : public FontMetrics {
 public:
  explicit PageFontMetrics(PageFonts& fonts) : fonts_(fonts) {}
  double Advance(const PclFont& font, char32_t ch) override {
    return fonts_.Glyph(FaceOf(font), ch).advance * font.sizePt;
  }

 private:
  PageFonts& fonts_;
};

class PagePainter {
 public:
  explicit PagePainter(PageFonts& fonts) : fonts_(fonts) {}

  PageFonts& Fonts() { return fonts_; }

  // The page's text in black.
  void DrawPrint(PageCanvas& canvas, const PclPage& page);
  // A white sheet, the outlines of the labels in light grey, then the text: black, or red for
  // the runs `runOutside` marks (by run of the page; missing ones are black), and `note` (UTF-8)
  // in the margin above the stock.
  void DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels,
                 const std::vector<bool>& runOutside, std::string_view note);
  // The colours of a proof: the paper, then its inks.
  static PngColours ProofColours();

  // Whether any character of the page leaves ink (blanks leave none).
  bool HasInk(const PclPage& page);

 private:
  void DrawText(PageCanvas& canvas, const PclPage& page, const std::vector<bool>* runOutside);
  void DrawNote(PageCanvas& canvas, std::string_view note);

  PageFonts& fonts_;
};

}  // namespace tagmora
