#pragma once
// How a page of the program's own fits the label stock with every start row and left margin
// the margins dialog offers.
//
// The page is laid out once, with the lowest start row and left margin, and read back as a
// printer reads it. A start row moves every line by whole rows and a left margin each label's
// lines by whole columns, so each line is moved to where any other pair puts it, with the two
// limits a printer puts on that applied as it applies them: a character that would end past
// the logical page's right edge is dropped (the cursor staying where it was), and a line feed
// below the text area begins the next sheet, so that every line after it is off the labels.
// Where that would not be the printer's answer (a pair with which a line loses every
// character, a first layout that ran onto a second page) the page is laid out again in full
// with that pair.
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

// `laidOutAgain`, when given, is set to how many pairs were laid out again in full.
FitTable FitsByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock,
                      int* laidOutAgain = nullptr);
// The same with the page laid out again in full and read back with every pair: the measure
// the moved lines are held to.
FitTable FitsByFullLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock);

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
