#pragma once
// The label stocks the labels are printed on, one table: the sheets, by sheet size and paper
// (for the 5.25-inch sheet 12 labels of 4 x 1.5 inches, avery-5197; for the 3.5-inch sheet 9
// labels of 2.75 x 2.75 inches, avery-5196; both on letter paper), and the stocks of label
// printers that take one label a page (dymo-30258, dymo-30256, brother-62). A sheet gives its
// labels as rectangles on its paper; a stock of one label a page gives its page, the margins its
// printers leave unprinted and how the sheet's label lies on it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/disk_size.h"
#include "platform/paper.h"

namespace tagmora {

struct LabelRect {
  double x = 0, y = 0, width = 0, height = 0;  // points from the sheet's top-left corner

  // True when the box lies wholly inside the label (edges included, to a hundredth of a point).
  bool Holds(double left, double top, double right, double bottom) const {
    return HoldsAcross(left, right) && HoldsDown(top, bottom);
  }
  // The two halves of Holds: across the label, and down it.
  bool HoldsAcross(double left, double right) const {
    return left >= x - kSlack && right <= x + width + kSlack;
  }
  bool HoldsDown(double top, double bottom) const {
    return top >= y - kSlack && bottom <= y + height + kSlack;
  }

 private:
  static constexpr double kSlack = 0.01;
};

// The margins of a page that its printer cannot print, in points.
struct Insets {
  double top = 0, right = 0, bottom = 0, left = 0;
};

struct LabelStock {
  const char* name;  // as the user names it: "avery-5197"
  // What it is, in the words the usage texts, the README's table and the manual give it ("letter
  // sheets of 12 5.25-inch labels").
  const char* about;
  // The label sheet it is made for, which a run without a sheet of its own takes. A stock of one
  // label a page takes either sheet; one that suits both (`eitherSheet`) keeps the settings' sheet.
  DiskSize sheet;
  bool eitherSheet;
  const Paper* paper;
  int columns, rows;
  // Inches: one label's size, the top-left label's corner on the paper, and the distance from a
  // label to the next one across and down. Zero for a stock of one label a page: its label is
  // its page.
  double width, height, left, top, pitchAcross, pitchDown;
  // For a stock of one label a page: the margins left blank, where its printers cannot print.
  Insets unprinted;
  // The label's lines run along the page's long side (the page turned a quarter to read it).
  bool turned;
  // A roll: each page as long as its label needs, the paper's height at the least.
  bool lengthFromLabel;

  // The labels, row by row from the top-left.
  std::vector<LabelRect> Labels() const;
  // One label a page, drawn from the label's texts: no PCL printer prints it.
  bool OneLabelAPage() const { return columns == 1 && rows == 1; }
  // The sheet a run on this stock uses when it is not told one; none: the settings' sheet.
  std::optional<DiskSize> ImpliedSheet() const {
    return eitherSheet ? std::nullopt : std::optional<DiskSize>(sheet);
  }
};

// The sheet stock a sheet size is printed on, on letter paper.
const LabelStock& SheetStock(DiskSize sheet, const Paper& paper = kLetter);
// The stock of that name, or null.
const LabelStock* StockNamed(std::string_view name);
// The stock a print is made on: the one named (an empty name: the sheet stock of `sheet`), or null for a name
// that is no stock.
const LabelStock* StockFor(std::string_view name, DiskSize sheet);
// Every stock, in the table's order.
std::span<const LabelStock> Stocks();
// Every stock's name, in the table's order, joined by `separator`.
std::string StockNames(std::string_view separator);
// The usage error of a command line's "--stock NAME" ("--stock takes one of avery-5197, ..., not
// 'NAME'"), or "" when NAME is a stock.
std::string StockOptionProblem(std::string_view name);

}  // namespace tagmora
