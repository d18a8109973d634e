#pragma once
// Which cells of the grid differ from what the terminal shows: the only ones sent.
#include <array>
#include <vector>

#include "platform/video.h"

namespace tagmora {

using CellGrid = std::array<TextCell, kScreenCells>;

// A run of consecutive changed cells within one row (0-based row and column).
struct CellRun {
  int row;
  int col;
  int length;
  bool operator==(const CellRun&) const = default;
};

// The runs of cells where `wanted` differs from `shown`, row by row, left to right; a run
// never crosses the end of a row.
std::vector<CellRun> ChangedRuns(const CellGrid& shown, const CellGrid& wanted);

}  // namespace tagmora
