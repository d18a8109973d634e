#include "proof/label_stock.h"

namespace tagmora {

namespace {

// The pages of the label printers' stocks, as their drivers name the sizes in points: a LabelWriter's
// diskette label (w154h198, 54 x 70 mm) and shipping label (w167h288, 59 x 102 mm), and a 62 mm roll
// (176 points across; an inch long at the least). They have no IPP name of their own: a CUPS job
// asks for the queue's media of that size.
constexpr Paper kDymoDiskette{.media = nullptr, .widthPt = 154, .heightPt = 198};
constexpr Paper kDymoShipping{.media = nullptr, .widthPt = 167, .heightPt = 288};
constexpr Paper kRoll62{.media = nullptr, .widthPt = 176, .heightPt = kPointsPerInch};

// A label printer's stock: its one label is its page.
// `madeFor`: the sheet whose labels it is cut for; none: it suits either.
constexpr LabelStock OneLabelStock(const char* name, const char* about, std::optional<DiskSize> madeFor,
                                   const Paper& paper, Insets unprinted, bool lengthFromLabel) {
  return {.name = name,
          .about = about,
          .sheet = madeFor.value_or(DiskSize::Size35),
          .eitherSheet = !madeFor,
          .paper = &paper,
          .columns = 1,
          .rows = 1,
          .width = 0,
          .height = 0,
          .left = 0,
          .top = 0,
          .pitchAcross = 0,
          .pitchDown = 0,
          .unprinted = unprinted,
          .turned = true,
          .lengthFromLabel = lengthFromLabel};
}

// The unprinted margins are those of the printers' drivers (a LabelWriter cannot print the 16
// points at the top of its page, the edge that leaves it last), and 7 points at the least: the
// ink is placed by them, and a word's box as a PDF reader takes it (the face's ascent above the
// ink of capitals, 2.3 points at 10 points) still lies 4 points inside the page.
constexpr LabelStock kStocks[] = {
    {.name = "avery-5197",
     .about = "letter sheets of 12 5.25-inch labels",
     .sheet = DiskSize::Size525,
     .eitherSheet = false,
     .paper = &kLetter,
     .columns = 2,
     .rows = 6,
     .width = 4.0,
     .height = 1.5,
     .left = 0.1875,
     .top = 1.0,
     .pitchAcross = 4.125,
     .pitchDown = 1.5,
     .unprinted = {},
     .turned = false,
     .lengthFromLabel = false},
    {.name = "avery-5196",
     .about = "letter sheets of 9 3.5-inch labels",
     .sheet = DiskSize::Size35,
     .eitherSheet = false,
     .paper = &kLetter,
     .columns = 3,
     .rows = 3,
     .width = 2.75,
     .height = 2.75,
     .left = 0.125,
     .top = 0.5,
     .pitchAcross = 2.75,
     .pitchDown = 3.0,
     .unprinted = {},
     .turned = false,
     .lengthFromLabel = false},
    OneLabelStock("dymo-30258", "DYMO LabelWriter diskette labels 30258, 30324 and 99015", DiskSize::Size35,
                  kDymoDiskette, {.top = 17, .right = 7, .bottom = 7, .left = 7}, false),
    OneLabelStock("dymo-30256", "LabelWriter shipping labels 30256, large enough for a whole 5.25-inch label",
                  std::nullopt, kDymoShipping, {.top = 17, .right = 7, .bottom = 7, .left = 7}, false),
    OneLabelStock("brother-62", "a Brother QL printer's 62 mm continuous roll", std::nullopt, kRoll62,
                  {.top = 9, .right = 7, .bottom = 9, .left = 7}, true),
};

}  // namespace

std::vector<LabelRect> LabelStock::Labels() const {
  if (OneLabelAPage()) return {{0, 0, paper->widthPt, paper->heightPt}};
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
    if (stock.OneLabelAPage() || stock.sheet != sheet) continue;
    if (found == nullptr || stock.paper == &paper) found = &stock;
  }
  return *found;
}

const LabelStock* StockNamed(std::string_view name) {
  for (const LabelStock& stock : kStocks) {
    if (name == stock.name) return &stock;
  }
  return nullptr;
}

const LabelStock* StockFor(std::string_view name, DiskSize sheet) {
  return name.empty() ? &SheetStock(sheet) : StockNamed(name);
}

std::span<const LabelStock> Stocks() {
  return kStocks;
}

std::string StockOptionProblem(std::string_view name) {
  if (StockNamed(name) != nullptr) return "";
  return "--stock takes one of " + StockNames(", ") + ", not '" + std::string(name) + "'";
}

std::string StockNames(std::string_view separator) {
  std::string names;
  for (const LabelStock& stock : kStocks) {
    if (!names.empty()) names += separator;
    names += stock.name;
  }
  return names;
}

}  // namespace tagmora
