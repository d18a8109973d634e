#pragma once
// Draws the pages the PCL reader lays out: the page as the printer prints it, or a proof on the
// label stock; and counts the lines of a page that miss the labels.
#include <vector>

#include "platform/page_drawing.h"
#include "proof/label_stock.h"
#include "proof/pcl_page.h"

namespace tagmora {

PageFace FaceOf(const PclFont& font);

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

struct LineCount {
  int lines = 0;    // lines of text on the page
  int outside = 0;  // of them, lines with text that does not lie wholly inside one label
};

class PagePainter {
 public:
  explicit PagePainter(PageFonts& fonts) : fonts_(fonts) {}

  PageFonts& Fonts() { return fonts_; }

  // The page's text in black.
  void DrawPrint(PageCanvas& canvas, const PclPage& page);
  // A white sheet, the outlines of the labels in light grey, then the text: black where a
  // glyph lies wholly inside one label, red elsewhere (all of a page that continues the sheet
  // before it, which the labels of this sheet never see).
  void DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels);
  // The colours of a proof: the paper, then its inks.
  static PngColours ProofColours();

  // A line of text is what the printer prints from one cursor position on without being moved
  // elsewhere (a change of font does not break it): a title, a separator, or the names of one
  // label on one name line. Lines of blanks do not count.
  LineCount CountLines(const PclPage& page, const std::vector<LabelRect>& labels);
  // Whether any character of the page leaves ink (blanks leave none).
  bool HasInk(const PclPage& page);

 private:
  void DrawText(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>* labels);

  PageFonts& fonts_;
};

}  // namespace tagmora
