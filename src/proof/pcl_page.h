#pragma once
// A printed page as the PCL reader sees it: runs of text placed on a sheet of paper, each with
// the font the printer would use. Pure data; drawing it is the page painter's business.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paper.h"

namespace tagmora {

// The printer's typefaces, as the fonts that stand in for them.
enum class PclTypeface : uint8_t { Courier, Times, Sans };

struct PclFont {
  PclTypeface typeface = PclTypeface::Courier;
  bool bold = false;
  bool italic = false;
  double sizePt = 12.0;  // em size in points

  bool operator==(const PclFont&) const = default;
};

// One character on the page: its Unicode glyph and the left end of its baseline.
struct PclGlyph {
  char32_t ch = U' ';
  double x = 0;  // points from the sheet's left edge
};

// Characters printed one after another on one baseline in one font.
struct TextRun {
  PclFont font;
  double baseline = 0;  // points from the sheet's top edge
  std::vector<PclGlyph> glyphs;
  double end = 0;  // where the character after the last would start
  // The row and the column the cursor was moved to by rows and by columns (ESC&a#R, ESC&a#C)
  // before the run's first character, as the print gave them; -1 when it last moved down, or
  // across, any other way (a line feed, a carriage return, a character printed...).
  double row = -1, column = -1;
  // The lowest the cursor was moved to by a line feed on the page before the run's first
  // character (points from the sheet's top edge; 0 for none).
  double lowestFeed = 0;
  // An inked character printed after its last one on its line would have ended past the logical
  // page's right edge, and the printer dropped it: the line is cut short.
  bool clipped = false;
};

// The most characters one page holds, each on a spot of its own (a character printed again on
// the same spot in the same font is held once). A page of labels holds fewer than 10,000.
inline constexpr size_t kMaxPageGlyphs = 100000;

struct PclPage {
  std::vector<TextRun> runs;
  // The page was begun by the end of the page before it (a form feed or a line feed past the
  // bottom of the text area), not by the start of the stream or a reset: it is a further sheet
  // of the same print.
  bool continuesPrevious = false;
  // For a page begun by a line feed past the bottom of the text area: how far below the top of
  // the page before it this page's top would lie on a sheet long enough to hold both (0 for
  // any other page).
  double unfoldedTop = 0;
  // More than kMaxPageGlyphs characters were printed on it: those past the limit were dropped,
  // and the page is not to be drawn.
  bool overfull = false;
  // Lines whose every inked character the printer dropped past the right edge: text the page lost
  // whole, which has no run.
  int linesDropped = 0;
};

// Advance widths of the fonts the pages are drawn with, for proportional text.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // The advance of `ch` in `font`, in points.
  virtual double Advance(const PclFont& font, char32_t ch) = 0;
  // Whether `ch` leaves ink in `font` (a blank does not).
  virtual bool Inked(const PclFont& /*font*/, char32_t ch) { return ch != U' ' && ch != U'\u00A0'; }
};

}  // namespace tagmora
