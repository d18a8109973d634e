#pragma once
// How a page of the program's own fits the label stock with every start row and left margin
// the margins dialog offers: the page laid out again with each pair, read back as a printer
// reads it, and its lines judged against their own labels.
#include <functional>
#include <memory>
#include <string>

#include "platform/modules.h"
#include "platform/page_drawing.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"

namespace tagmora {

// The page's printer bytes with the start row and left margin given.
using Relayout = std::function<std::string(int startRow, int leftMargin)>;

FitTable FitsByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock);

// The same, with page fonts of its own, for a front end that has none.
class LabelFitter {
 public:
  // Null when the drawing module or the page fonts are missing, with `error` saying so.
  static std::unique_ptr<LabelFitter> Load(Modules& modules, std::string& error);

  // The advice for a page of the sheet, printed on the sheet's stock.
  Advice Advise(const Relayout& relayout, DiskSize sheet);

 private:
  explicit LabelFitter(std::unique_ptr<PageFonts> fonts) : fonts_(std::move(fonts)) {}

  std::unique_ptr<PageFonts> fonts_;
};

}  // namespace tagmora
