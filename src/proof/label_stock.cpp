#include "proof/label_stock.h"

#include "proof/pcl_page.h"

namespace tagmora {

namespace {

struct StockGeometry {
  int columns, rows;
  double width, height, left, top, pitchAcross, pitchDown;  // inches
};

constexpr StockGeometry kSheet525{2, 6, 4.0, 1.5, 0.1875, 1.0, 4.125, 1.5};
constexpr StockGeometry kSheet35{3, 3, 2.75, 2.75, 0.125, 0.5, 2.75, 3.0};

}  // namespace

bool LabelRect::Holds(double left, double top, double right, double bottom) const {
  constexpr double kSlack = 0.01;
  return left >= x - kSlack && right <= x + width + kSlack && top >= y - kSlack &&
         bottom <= y + height + kSlack;
}

std::vector<LabelRect> LabelStock(int labelsPerSheet) {
  const StockGeometry& g = labelsPerSheet == 9 ? kSheet35 : kSheet525;
  std::vector<LabelRect> labels;
  for (int row = 0; row < g.rows; ++row) {
    for (int column = 0; column < g.columns; ++column) {
      labels.push_back({(g.left + column * g.pitchAcross) * kPointsPerInch,
                        (g.top + row * g.pitchDown) * kPointsPerInch, g.width * kPointsPerInch,
                        g.height * kPointsPerInch});
    }
  }
  return labels;
}

}  // namespace tagmora
