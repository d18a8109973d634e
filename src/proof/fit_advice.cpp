#include "proof/fit_advice.h"

#include <algorithm>
#include <climits>

namespace tagmora {

Advice Advise(const FitTable& table) {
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
          best = Advice{fewest == 0, fewest, rowFrom, rowTo, marginFrom, marginTo};
        }
  return best;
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

std::string AdviceText(const Advice& advice, DiskSize sheet) {
  const std::string values = BlockText(advice);
  const std::string where = " (F6, " + std::string(MarginsMenuItem(sheet)) + ")";
  if (advice.fits) return "fits with " + values + where;
  return "nothing fits; at best " + LinesOutsideText(advice.outside) + ", with " + values + where;
}

}  // namespace tagmora
