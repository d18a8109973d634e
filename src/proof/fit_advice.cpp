#include "proof/fit_advice.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace tagmora {

namespace {

// The largest block of the pairs that leave the fewest lines outside.
Advice AdviseBlock(const FitTable& table) {
  int fewest = INT_MAX;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
      fewest = std::min(fewest, table.At(row, margin));

  // Every block of the values that leave the fewest outside, largest first: few enough to try all.
  Advice best;
  int bestArea = 0;
  auto allFewest = [&](int rowFrom, int rowTo, int marginFrom, int marginTo) {
    for (int row = rowFrom; row <= rowTo; ++row)
      for (int margin = marginFrom; margin <= marginTo; ++margin)
        if (table.At(row, margin) != fewest) return false;
    return true;
  };
  for (int rowFrom = kMarginLowest; rowFrom <= kMarginHighest; ++rowFrom)
    for (int marginFrom = kMarginLowest; marginFrom <= kMarginHighest; ++marginFrom)
      for (int rowTo = rowFrom; rowTo <= kMarginHighest; ++rowTo)
        for (int marginTo = marginFrom; marginTo <= kMarginHighest; ++marginTo) {
          const int area = (rowTo - rowFrom + 1) * (marginTo - marginFrom + 1);
          if (area <= bestArea || !allFewest(rowFrom, rowTo, marginFrom, marginTo)) continue;
          bestArea = area;
          best = Advice{fewest == 0, fewest, rowFrom, rowTo, marginFrom, marginTo, {}, false};
        }
  return best;
}

}  // namespace

Advice Advise(const FitTable& table) {
  Advice advice = AdviseBlock(table);
  advice.best = advice.Middle();
  return advice;
}

Advice Advise(const FitTable& table, const DistanceTable& stock) {
  Advice advice = Advise(table);
  advice.best = Preferred(table, stock);
  advice.bestForStock = true;
  return advice;
}

Placement Preferred(const FitTable& table, const DistanceTable& stock) {
  int fewest = INT_MAX;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
      fewest = std::min(fewest, table.At(row, margin));
  std::optional<Placement> best;
  std::pair<double, double> bestScore;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
      if (table.At(row, margin) != fewest) continue;
      const DistanceTable::Distances& least = stock.At(row, margin);
      const std::pair<double, double> score{std::min(least.across, least.down),
                                            std::max(least.across, least.down)};
      if (!best || score > bestScore) {
        best = Placement{row, margin};
        bestScore = score;
      }
    }
  }
  return *best;
}

std::string ValuesText(const char* what, int from, int to) {
  std::string text = std::string(what) + " " + std::to_string(from);
  if (to != from) text += "\u2013" + std::to_string(to);
  return text;
}

const char* MarginsMenuItem(DiskSize sheet) {
  return sheet == DiskSize::Size525 ? "Set 5\u00BC\" Label Margins" : "Set 3\u00BD\" Label Margins";
}

std::string LinesOutsideText(int lines) {
  return std::to_string(lines) +
         (lines == 1 ? " line stays outside its own label" : " lines stay outside their own label");
}

std::string BlockText(const Advice& advice) {
  return ValuesText("start row", advice.rowFrom, advice.rowTo) + " and " +
         ValuesText("left margin", advice.marginFrom, advice.marginTo);
}

std::string PairText(const Placement& placement) {
  return ValuesText("start row", placement.startRow, placement.startRow) + " and " +
         ValuesText("left margin", placement.leftMargin, placement.leftMargin);
}

std::string AdviceText(const Advice& advice, DiskSize sheet) {
  std::string values = "with " + BlockText(advice);
  if (advice.bestForStock) {
    const bool blockIsBest = advice.rowFrom == advice.rowTo && advice.marginFrom == advice.marginTo &&
                             advice.best == Placement{advice.rowFrom, advice.marginFrom};
    values = "best with " + PairText(advice.best) + (blockIsBest ? "" : ", and " + values);
  }
  const std::string where = " (F6, " + std::string(MarginsMenuItem(sheet)) + ")";
  if (advice.fits) return "fits " + values + where;
  return "nothing fits; at best " + LinesOutsideText(advice.outside) + ", " + values + where;
}

}  // namespace tagmora
