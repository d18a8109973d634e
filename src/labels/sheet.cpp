#include "labels/sheet.h"

#include <array>
#include <string>

#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

constexpr std::array<const char*, kMaxPositions> kLabelNames = {
    " One    ", " Two    ", " Three  ", " Four   ", " Five   ", " Six    ",
    " Seven  ", " Eight  ", " Nine   ", " Ten    ", " Eleven ", " Twelve "};

constexpr uint8_t kVertical = 0xB3, kHorizontal = 0xC4, kTeeDown = 0xC2, kTeeUp = 0xC1, kTeeRight = 0xC3,
                  kTeeLeft = 0xB4, kCross = 0xC5;

// The two sheets: labels in `columns` columns across a frame `width` cells wide, a row of
// labels every `rowStep` rows; a label's name at (nameRow, nameCol) inside its cell.
struct SheetLayout {
  int width, columns, rowStep, nameRow, nameCol;
  bool blockInside;  // the inside in grey blocks, else blank in the line colour
};
constexpr SheetLayout kSheet525{
    .width = 51, .columns = 2, .rowStep = 4, .nameRow = 1, .nameCol = 9, .blockInside = true};
constexpr SheetLayout kSheet35{
    .width = 49, .columns = 3, .rowStep = 8, .nameRow = 3, .nameCol = 4, .blockInside = false};

const SheetLayout& LayoutFor(DiskSize size) {
  return size == DiskSize::Size525 ? kSheet525 : kSheet35;
}

std::string Glyph(uint8_t ch) {
  return std::string(1, static_cast<char>(ch));
}

std::string FilledMarker(int position) {
  return "\x10" + std::string(kLabelNames[static_cast<size_t>(position)]) + "\x11";
}

}  // namespace

Sheet::Sheet(const UiContext& ui, const LabelPage& page, const Settings& settings)
    : screen_(ui.screen), toolkit_(ui.toolkit), page_(page), settings_(settings) {}

Sheet::Geometry Sheet::CellGeometry(int p) const {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const int columnStep = (layout.width - 1) / layout.columns;
  const int top = 2 + layout.rowStep * (p / layout.columns), left = 31 + columnStep * (p % layout.columns);
  return {top, left, layout.rowStep - 1, columnStep - 1, top + layout.nameRow, left + layout.nameCol};
}

void Sheet::DrawName(int position, uint16_t nameAttr, uint16_t markerAttr) {
  const Geometry g = CellGeometry(position);
  if (page_.entries[static_cast<size_t>(position)].filled) {
    screen_.WriteAt(g.nameRow, g.nameCol - 1, markerAttr, FilledMarker(position));
  } else {
    screen_.WriteAt(g.nameRow, g.nameCol, nameAttr, kLabelNames[static_cast<size_t>(position)]);
  }
}

void Sheet::DrawName(int position) {
  const ColorScheme& colors = toolkit_.Colors();
  DrawName(position, colors.sheetName, colors.filledMarker);
}

void Sheet::DrawSheet() {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const uint16_t line = toolkit_.Colors().line;
  const int right = 30 + layout.width - 1;
  const int columnStep = (layout.width - 1) / layout.columns;
  // A narrower sheet clears what a wider one left on its right.
  screen_.FillRect(1, 30, 25, 51, line, ' ');
  toolkit_.DrawFrame(1, 30, 25, layout.width, line, kSingleFrame);
  if (layout.blockInside) screen_.FillRect(2, 31, 23, layout.width - 2, kGreyOnBlack, kFullBlock);
  for (int col = 30 + columnStep; col < right; col += columnStep) {
    screen_.FillRect(1, col, 25, 1, line, kVertical);
    screen_.WriteAt(1, col, line, Glyph(kTeeDown));
    screen_.WriteAt(25, col, line, Glyph(kTeeUp));
  }
  for (int row = 1 + layout.rowStep; row < 25; row += layout.rowStep) {
    screen_.FillRect(row, 30, 1, layout.width - 1, line, kHorizontal);
    screen_.WriteAt(row, 30, line, Glyph(kTeeRight));
    for (int col = 30 + columnStep; col < right; col += columnStep)
      screen_.WriteAt(row, col, line, Glyph(kCross));
    screen_.WriteAt(row, right, line, Glyph(kTeeLeft));
  }
  for (int position = 0; position < PositionCount(settings_.diskSize); ++position) DrawName(position);
}

void Sheet::DrawCell(bool selected) {
  const ColorScheme& colors = toolkit_.Colors();
  const int p = page_.currentIndex;
  const Geometry g = CellGeometry(p);
  if (!selected) {
    screen_.FillRect(g.top, g.left, g.height, g.width, kGreyOnBlack, kFullBlock);
    DrawName(p);
    return;
  }
  screen_.FillRect(g.top, g.left, g.height, g.width, kBlackOnBlack, kFullBlock);
  toolkit_.DrawFrame(g.top, g.left, g.height, g.width, colors.line, kSingleFrame);
  DrawName(p, colors.selectedName, colors.selectedMarker);
}

}  // namespace tagmora
