#pragma once
// Judges the lines of a print against the label stock: each line against the label it was
// printed for. A line placed by a move to a row (a title, a comment, a separator) is a header
// line of the label the sheet layout places at that row and column; the lines that follow the
// headers of a row of labels (the names) belong to the label whose header starts furthest
// right at or before their own start (the leftmost, for a line that starts before them all). A line is
// outside when any of its ink lies outside its label: in a gap, in another label, off the stock, or on a page
// after the first of its sheet; or when the printer's right edge cut it short (dropped an inked
// character of it), wherever the ink it kept lies.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/sheet_layout.h"
#include "platform/page_drawing.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"
#include "proof/page_lines.h"
#include "proof/pcl_page.h"

namespace tagmora {

// How far one start row and one left margin move a label, in points.
inline constexpr double kRowPt = kRowInches * kPointsPerInch;
inline constexpr double kColumnPt = kColumnInches * kPointsPerInch;

struct LineCount {
  int lines = 0;    // lines of text on the page (lines of blanks do not count)
  int outside = 0;  // of them, lines outside their own label
};

// "page 2: 3 of 132 text lines outside their own label"
std::string PageReport(int page, const LineCount& count);

struct PageVerdict {
  LineCount count;
  std::vector<bool> runOutside;  // by run of the page: part of a line outside its own label
  std::vector<int> lineLabels;   // by line of the page (LinesOf): the label it belongs to
  // Every line's label came from the placement (a header line's from where it puts labels, a
  // name line's from the header line it follows), none from where the line happens to lie.
  bool labelsByPlacement = true;
};

// Where a header line was placed: the printer row and column of the move to it.
struct HeaderSpot {
  double row, column;
  auto operator<=>(const HeaderSpot&) const = default;
};

// The spots of a sheet's header lines, each once, gathered page by page. A sheet's layout has
// kLabelHeaderLines spots for each label: one with more spots than that was not placed by it,
// and no more are kept.
class HeaderSpots {
 public:
  explicit HeaderSpots(const SheetLayout& layout) : layout_(layout) {}
  void Add(const std::vector<PageLine>& lines);
  // The start row and left margin that put every spot where the sheet layout places a label's
  // header lines; of several, the one that makes the most labels' first header line a title
  // line, then the lowest values. Nothing when no pair does, or there is no spot.
  std::optional<Placement> Inferred() const;

 private:
  const SheetLayout& layout_;
  std::set<HeaderSpot> spots_;
  bool tooMany_ = false;
};

class LineJudge {
 public:
  LineJudge(PageFonts& fonts, const LabelStock& stock);

  // Judges the next page of the print. A page that does not continue the one before begins a
  // sheet of labels, placed as `placement` says (the program knows it, or --render has read it
  // from all the sheet's pages; nothing: not as the layout places labels); a header line no
  // label is placed at, and a line before any header, belong to the label they start in (or
  // the nearest).
  PageVerdict Judge(const PclPage& page, const std::optional<Placement>& placement);
  // The same, a sheet placed as its first page's header lines show (HeaderSpots).
  PageVerdict Judge(const PclPage& page);
  // The first, for the page's lines as LinesOf gave them.
  PageVerdict Judge(const PclPage& page, const std::vector<PageLine>& lines,
                    const std::optional<Placement>& placement);

  // Whether the sheet judged last has a line of text.
  bool SheetHasText() const { return !sheet_.empty(); }
  // How many of the lines of the sheet judged last (its first page and those continuing it)
  // would lie outside their own labels with each start row and left margin: each label's lines
  // moved by whole rows and columns from where the print put them to where the layout puts
  // that label. Nothing when the sheet's placement is not known.
  std::optional<FitTable> ShiftedFits() const;

 private:
  struct Header {
    double x;
    int label;
  };
  // A line with ink of the sheet, where it would lie on a sheet long enough to hold the pages
  // that continue it.
  struct SheetLine {
    int label;
    double baseline;
    InkBox ink;
    bool placeable;  // false on a page a form feed began: no move brings it back
    bool clipped;    // cut short at the right edge
  };

  void BeginSheet(const std::optional<Placement>& placement);
  int OwnerOf(const PageLine& line);
  int LabelPlacedAt(const PageLine& line) const;
  int LabelHolding(double x, double y) const;
  bool Inside(const InkBox& ink, int label, double dx, double dy) const;

  PageFonts& fonts_;
  const SheetLayout& layout_;
  std::vector<LabelRect> labels_;
  double textBottom_;

  std::optional<Placement> placement_;
  std::vector<Header> headers_;  // of the row of labels printed last
  bool afterNames_ = false;      // a line not placed by a row came after them
  double pageTop_ = 0;           // of the page judged, on the unfolded sheet (0 once a row is placed)
  bool labelsByPlace_ = true;    // of the page judged: see PageVerdict
  bool pagePlaceable_ = true;
  std::vector<SheetLine> sheet_;
};

}  // namespace tagmora
