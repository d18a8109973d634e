#pragma once
// Advice on the start row and left margin: from how many lines of a sheet lie outside their own
// labels with each pair of values the margins dialog offers, which ones put every line inside,
// or which leave the fewest outside, in words.
#include <array>
#include <string>
#include <utility>

#include "model/disk_size.h"
#include "model/settings.h"

namespace tagmora {

// Where a sheet's labels are placed: the start row and left margin it is printed with.
struct Placement {
  int startRow = 0, leftMargin = 0;
  bool operator==(const Placement&) const = default;
};

inline constexpr int kMarginValues = kMarginHighest - kMarginLowest + 1;

// Lines outside their own labels, by start row and left margin.
class FitTable {
 public:
  int& At(int startRow, int leftMargin) { return outside_[Index(startRow)][Index(leftMargin)]; }
  int At(int startRow, int leftMargin) const { return outside_[Index(startRow)][Index(leftMargin)]; }

 private:
  static size_t Index(int value) { return static_cast<size_t>(value - kMarginLowest); }

  std::array<std::array<int, kMarginValues>, kMarginValues> outside_{};
};

// How near the edges of its own label a sheet's lines lie with each start row and left margin:
// the least distance, across and down, from the ink of a line to the edges of its label
// (points; below 0 for a line outside it, and the least there is for one on a later page).
class DistanceTable {
 public:
  struct Distances {
    double across = 0, down = 0;
  };
  Distances& At(int startRow, int leftMargin) { return least_[Index(startRow)][Index(leftMargin)]; }
  const Distances& At(int startRow, int leftMargin) const {
    return least_[Index(startRow)][Index(leftMargin)];
  }

 private:
  static size_t Index(int value) { return static_cast<size_t>(value - kMarginLowest); }

  std::array<std::array<Distances, kMarginValues>, kMarginValues> least_{};
};

struct Advice {
  bool fits = false;  // some values put every line inside its own label
  int outside = 0;    // the fewest lines outside (0 when it fits)
  // A block of start rows and left margins every pair of which leaves `outside` lines outside:
  // the largest there is (the first of equal ones, from the top-left).
  int rowFrom = 0, rowTo = 0, marginFrom = 0, marginTo = 0;
  // Of the pairs that leave `outside` lines outside, the one that suits the label stock best,
  // when a stock's distances were given (Preferred); else the middle of the block.
  Placement best;
  bool bestForStock = false;  // `best` came from the stock's distances

  // The middle of the block (the lower value of two middles).
  Placement Middle() const { return {(rowFrom + rowTo) / 2, (marginFrom + marginTo) / 2}; }
};

Advice Advise(const FitTable& table);
// The same, `best` the pair Preferred gives.
Advice Advise(const FitTable& table, const DistanceTable& stock);

// Of the pairs that leave the fewest lines of `table` outside, the one that puts a sheet of the
// stock (`stock`, its distances) nearest the middle of its labels: whose least distance across
// or down is the largest, then whose other least distance is, then the lowest start row and
// left margin.
Placement Preferred(const FitTable& table, const DistanceTable& stock);

// "fits with start row 3–4 and left margin 2–3 (F6, Set 5¼" Label Margins)", or, when nothing
// fits, how many lines stay outside at best and with which values ("nothing fits; at best 3
// lines stay outside their own label, with start row 4 and left margin 3 (F6, ...)"). Where the
// stock's best was worked out it is named first: "fits best with start row 4 and left margin 2,
// and with start row 3–5 and left margin 2–3 (F6, ...)".
std::string AdviceText(const Advice& advice, DiskSize sheet);

// "start row 3–4", "left margin 2": a value or a range of them (UTF-8, an en dash between).
std::string ValuesText(const char* what, int from, int to);
// The advice's block: "start row 3–4 and left margin 2–3".
std::string BlockText(const Advice& advice);
// "start row 4 and left margin 2".
std::string PairText(const Placement& placement);
// "1 line stays outside its own label", "3 lines stay outside their own label".
std::string LinesOutsideText(int lines);

// The Setup menu's item for the margins of a sheet, as the menu names it.
const char* MarginsMenuItem(DiskSize sheet);

}  // namespace tagmora
