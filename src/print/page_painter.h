#pragma once
// Draws the pages the PCL reader lays out, with Cairo, on any surface whose user space is the
// letter sheet in points: the page as the printer prints it, or a proof on the label stock.
#include <cairo.h>

#include <vector>

#include "print/label_stock.h"
#include "print/page_fonts.h"
#include "print/pcl_page.h"

namespace tagmora {

struct LineCount {
  int lines = 0;    // lines of text on the page
  int outside = 0;  // of them, lines with text that does not lie wholly inside one label
};

class PagePainter {
 public:
  explicit PagePainter(PageFonts& fonts) : fonts_(fonts) {}

  // The page's text in black.
  void DrawPrint(cairo_t* cr, const PclPage& page);
  // A white sheet, the outlines of the labels in light grey, then the text: black where a
  // glyph lies wholly inside one label, red elsewhere (all of a page that continues the sheet
  // before it, which the labels of this sheet never see).
  void DrawProof(cairo_t* cr, const PclPage& page, const std::vector<LabelRect>& labels);

  // A line of text is what the printer prints from one cursor position on without being moved
  // elsewhere (a change of font does not break it): a title, a separator, or the names of one
  // label on one name line. Lines of blanks do not count.
  LineCount CountLines(const PclPage& page, const std::vector<LabelRect>& labels);

 private:
  struct Ink {
    double left, top, right, bottom;
  };
  Ink InkOf(const TextRun& run, const PclGlyph& glyph, const GlyphInfo& info) const;
  bool Outside(const PclPage& page, const Ink& ink, const std::vector<LabelRect>& labels) const;
  void DrawText(cairo_t* cr, const PclPage& page, const std::vector<LabelRect>* labels);

  PageFonts& fonts_;
};

}  // namespace tagmora
