#include "proof/label_stock.h"

namespace tagmora {

namespace {

constexpr LabelStock kStocks[] = {
    {.name = "avery-5197",
     .sheet = DiskSize::Size525,
     .paper = &kLetter,
     .columns = 2,
     .rows = 6,
     .width = 4.0,
     .height = 1.5,
     .left = 0.1875,
     .top = 1.0,
     .pitchAcross = 4.125,
     .pitchDown = 1.5},
    {.name = "avery-5196",
     .sheet = DiskSize::Size35,
     .paper = &kLetter,
     .columns = 3,
     .rows = 3,
     .width = 2.75,
     .height = 2.75,
     .left = 0.125,
     .top = 0.5,
     .pitchAcross = 2.75,
     .pitchDown = 3.0},
};

}  // namespace

bool LabelRect::Holds(double left, double top, double right, double bottom) const {
  constexpr double kSlack = 0.01;
  return left >= x - kSlack && right <= x + width + kSlack && top >= y - kSlack &&
         bottom <= y + height + kSlack;
}

std::vector<LabelRect> LabelStock::Labels() const {
  std::vector<LabelRect> labels;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      labels.push_back({(left + column * pitchAcross) * kPointsPerInch,
                        (top + row * pitchDown) * kPointsPerInch, width * kPointsPerInch,
                        height * kPointsPerInch});
    }
  }
  return labels;
}

const LabelStock& SheetStock(DiskSize sheet, const Paper& paper) {
  const LabelStock* found = nullptr;
  for (const LabelStock& stock : kStocks) {
    if (stock.sheet == sheet && (found == nullptr || stock.paper == &paper)) found = &stock;
  }
  return *found;
}

const LabelStock* StockNamed(std::string_view name) {
  for (const LabelStock& stock : kStocks) {
    if (name == stock.name) return &stock;
  }
  return nullptr;
}

}  // namespace tagmora
