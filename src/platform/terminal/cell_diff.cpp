#include "platform/terminal/cell_diff.h"

#include <cstddef>

namespace tagmora {

std::vector<CellRun> ChangedRuns(const CellGrid& shown, const CellGrid& wanted) {
  std::vector<CellRun> runs;
  for (int row = 0; row < kScreenRows; ++row) {
    int col = 0;
    while (col < kScreenCols) {
      const auto index = [row](int c) { return static_cast<std::size_t>(row * kScreenCols + c); };
      if (shown[index(col)] == wanted[index(col)]) {
        ++col;
        continue;
      }
      const int start = col;
      while (col < kScreenCols && !(shown[index(col)] == wanted[index(col)])) ++col;
      runs.push_back({row, start, col - start});
    }
  }
  return runs;
}

}  // namespace tagmora
