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
  bool Inked(const PclFont& font, char32_t ch) override {
    return fonts_.Glyph(FaceOf(font), ch).inkWidth > 0;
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
  // the runs `runOutside` marks (by run of the page; missing ones are black), and `note` (UTF-8):
  // its first line in the margin above the stock, wrapped at its blanks where it is wider than
  // the page (`paper`) less a quarter inch each side, any further lines (after a line feed) clear
  // of the labels and of the page's text: below both, or in the top margin under the first line
  // where that takes them in fewer columns.
  void DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels,
                 const std::vector<bool>& runOutside, std::string_view note, const Paper& paper);
  // A label on a page of its own, as its printer prints it: its runs through `toPage`.
  void DrawLabel(PageCanvas& canvas, const PclPage& label, const PageTransform& toPage);
  // A proof of such a label, as one reads it: a white sheet, the label's outline in light grey
  // at `labelAt` on it, the runs through `toFrame` and then to the label's corner, black or red
  // as `runOutside` marks them, and `note` in the margin above, wrapped within the sheet (the
  // outline with as wide a margin either side as on its left).
  void DrawLabelProof(PageCanvas& canvas, const PclPage& label, const LabelRect& labelAt,
                      const PageTransform& toFrame, const std::vector<bool>& runOutside,
                      std::string_view note);
  // The colours of a proof: the paper, then its inks.
  static PngColours ProofColours();

  // Whether any character of the page leaves ink (blanks leave none).
  bool HasInk(const PclPage& page);

 private:
  void DrawText(PageCanvas& canvas, const PclPage& page, const std::vector<bool>* runOutside);
  // One line of a note from `left` on `baseline`, smaller than usual where it would be wider
  // than `widest` (0: as wide as it is).
  void DrawNote(PageCanvas& canvas, std::string_view note, double left, double baseline, double widest);
  // Where a line of a note went: its first row's baseline, how many rows, the lowest baseline
  // it was given.
  struct NoteRows {
    double firstBaseline;
    int rows;
    double lowest;
  };
  // `line` from the note's usual baseline, wrapped (Wrapped) into rows no wider than `widest`
  // whose baselines go no lower than `lowest`: from higher up the margin where the usual
  // baseline leaves too few rows, and a line that needs more rows still drawn smaller in its
  // last.
  NoteRows DrawWrappedNote(PageCanvas& canvas, std::string_view line, double widest, double lowest);
  // How wide a line of a note is drawn at its usual size.
  double NoteWidth(std::string_view note);
  // `note` in lines no wider than `widest`, broken at blanks (a word wider than that is a line of
  // its own), and no more than `most` of them: the last holds what is left.
  std::vector<std::string_view> Wrapped(std::string_view note, double widest, int most);

  PageFonts& fonts_;
};

}  // namespace tagmora
