#include "proof/line_judge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tagmora {

namespace {

constexpr double kSameSpot = 0.01;  // points: two starts this close are one

// The label (1-based) and header line that `placement` puts at the row and column; 0 for none.
struct PlacedLine {
  int label = 0;
  int line = 0;
};

PlacedLine PlacedAt(const SheetLayout& layout, const Placement& placement, double row, double column) {
  for (int n = 1; n <= layout.labelCount; ++n) {
    if (LabelColumn(layout, placement.leftMargin, n) != column) continue;
    const int first = LabelRow(layout, placement.startRow, n, 0);
    if (row >= first && row < first + kLabelHeaderLines && row == std::floor(row))
      return {n, static_cast<int>(row) - first};
  }
  return {};
}

double Distance(const LabelRect& label, double x, double y) {
  const double dx = std::max({label.x - x, 0.0, x - (label.x + label.width)});
  const double dy = std::max({label.y - y, 0.0, y - (label.y + label.height)});
  return std::hypot(dx, dy);
}

}  // namespace

std::string PageReport(int page, const LineCount& count) {
  return "page " + std::to_string(page) + ": " + std::to_string(count.outside) + " of " +
         std::to_string(count.lines) + " text lines outside their own label";
}

void HeaderSpots::Add(const std::vector<PageLine>& lines) {
  const auto most = static_cast<size_t>(layout_.labelCount * kLabelHeaderLines);
  for (const PageLine& line : lines) {
    if (!line.PlacedByRow() || tooMany_) continue;
    spots_.insert({line.row, line.column});
    tooMany_ = spots_.size() > most;
  }
  if (tooMany_) spots_.clear();
}

std::optional<Placement> HeaderSpots::Inferred() const {
  if (spots_.empty() || tooMany_) return std::nullopt;
  std::optional<Placement> best;
  int bestTitles = -1;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
      const Placement placement{row, margin};
      std::vector<int> firstLine(static_cast<size_t>(layout_.labelCount) + 1, kLabelHeaderLines);
      const bool all = std::all_of(spots_.begin(), spots_.end(), [&](const HeaderSpot& spot) {
        const PlacedLine placed = PlacedAt(layout_, placement, spot.row, spot.column);
        int& first = firstLine[static_cast<size_t>(placed.label)];
        first = std::min(first, placed.line);
        return placed.label != 0;
      });
      const auto titles = static_cast<int>(std::count(firstLine.begin() + 1, firstLine.end(), 0));
      if (all && titles > bestTitles) {
        bestTitles = titles;
        best = placement;
      }
    }
  }
  return best;
}

LineJudge::LineJudge(PageFonts& fonts, const LabelStock& stock)
    : fonts_(fonts),
      layout_(LayoutFor(stock.sheet)),
      labels_(stock.Labels()),
      textBottom_(stock.paper->heightPt - stock.paper->bottomMarginPt) {}

void LineJudge::BeginSheet(const std::optional<Placement>& placement) {
  placement_ = placement;
  headers_.clear();
  afterNames_ = false;
  pageTop_ = 0;
  pagePlaceable_ = true;
  sheet_.clear();
}

int LineJudge::LabelHolding(double x, double y) const {
  int nearest = 1;
  double distance = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < labels_.size(); ++i) {
    const double d = Distance(labels_[i], x, y);
    if (d < distance) {
      distance = d;
      nearest = static_cast<int>(i) + 1;
    }
  }
  return nearest;
}

int LineJudge::LabelPlacedAt(const PageLine& line) const {
  if (!placement_) return 0;
  return PlacedAt(layout_, *placement_, line.row, line.column).label;
}

int LineJudge::OwnerOf(const PageLine& line) {
  if (line.PlacedByRow()) {
    if (afterNames_) headers_.clear();  // the headers of the next row of labels
    afterNames_ = false;
    int label = LabelPlacedAt(line);
    if (label == 0) {
      label = LabelHolding(line.x, line.baseline);
      labelsByPlace_ = false;
    }
    headers_.push_back({line.x, label});
    return label;
  }
  afterNames_ = true;
  if (headers_.empty()) {
    labelsByPlace_ = false;
    return LabelHolding(line.x, line.baseline);
  }
  // The header furthest right at or before the line's start; for a line that starts before
  // them all, the first.
  const Header* owner = &*std::min_element(headers_.begin(), headers_.end(),
                                           [](const Header& a, const Header& b) { return a.x < b.x; });
  for (const Header& header : headers_) {
    if (header.x <= line.x + kSameSpot && header.x > owner->x) owner = &header;
  }
  return owner->label;
}

bool LineJudge::Inside(const InkBox& ink, int label, double dx, double dy) const {
  return labels_[static_cast<size_t>(label - 1)].Holds(ink.left + dx, ink.top + dy, ink.right + dx,
                                                       ink.bottom + dy);
}

PageVerdict LineJudge::Judge(const PclPage& page, const std::optional<Placement>& placement) {
  return Judge(page, LinesOf(page, fonts_), placement);
}

PageVerdict LineJudge::Judge(const PclPage& page) {
  const std::vector<PageLine> lines = LinesOf(page, fonts_);
  HeaderSpots spots(layout_);
  if (!page.continuesPrevious) spots.Add(lines);
  return Judge(page, lines, spots.Inferred());
}

PageVerdict LineJudge::Judge(const PclPage& page, const std::vector<PageLine>& lines,
                             const std::optional<Placement>& placement) {
  if (!page.continuesPrevious) {
    BeginSheet(placement);
  } else if (page.unfoldedTop > 0) {
    pageTop_ += page.unfoldedTop;
  } else {
    pagePlaceable_ = false;
  }
  PageVerdict verdict;
  labelsByPlace_ = true;
  verdict.runOutside.resize(page.runs.size());
  verdict.lineLabels.reserve(lines.size());
  for (const PageLine& line : lines) {
    const int label = OwnerOf(line);
    verdict.lineLabels.push_back(label);
    // A move to a row places a line from the top of the page the printer is on, wherever the
    // lines before it went: from here on this page lies where the first one would.
    if (line.PlacedByRow()) pageTop_ = 0;
    if (!line.hasInk && !line.clipped) continue;
    ++verdict.count.lines;
    // A line cut short at the right edge has lost ink, wherever the ink it keeps lies.
    const bool outside = page.continuesPrevious || line.clipped || !Inside(line.ink, label, 0, 0);
    if (outside) {
      ++verdict.count.outside;
      std::fill(verdict.runOutside.begin() + static_cast<std::ptrdiff_t>(line.firstRun),
                verdict.runOutside.begin() + static_cast<std::ptrdiff_t>(line.endRun), true);
    }
    if (!line.hasInk) continue;
    InkBox unfolded = line.ink;
    unfolded.top += pageTop_;
    unfolded.bottom += pageTop_;
    sheet_.push_back({label, line.baseline + pageTop_, unfolded, pagePlaceable_, line.clipped});
  }
  // Lines the right edge took whole belong to no label: outside.
  verdict.count.lines += page.linesDropped;
  verdict.count.outside += page.linesDropped;
  verdict.labelsByPlacement = labelsByPlace_;
  return verdict;
}

std::optional<FitTable> LineJudge::ShiftedFits() const {
  if (!placement_) return std::nullopt;
  FitTable table;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
    const double dy = (row - placement_->startRow) * kRowPt;
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
      int outside = 0;
      for (const SheetLine& line : sheet_) {
        const double dx = (LabelColumn(layout_, margin, line.label) -
                           LabelColumn(layout_, placement_->leftMargin, line.label)) *
                          kColumnPt;
        // A line below the text area is on a later page, off the labels.
        const bool onFirstPage = line.placeable && line.baseline + dy <= textBottom_;
        // A line cut short stays cut at its margin and further right; what a margin further
        // left would bring back of it is not known, and the ink it kept is judged.
        const bool cut = line.clipped && dx >= 0;
        if (!onFirstPage || cut || !Inside(line.ink, line.label, dx, dy)) ++outside;
      }
      table.At(row, margin) = outside;
    }
  }
  return table;
}

}  // namespace tagmora
