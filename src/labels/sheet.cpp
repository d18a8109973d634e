#include "labels/sheet.h"

#include <array>
#include <string>

#include "platform/cp437.h"

namespace tagmora {
namespace {

constexpr std::array<const char*, kMaxPositions> kLabelNames = {
    " One    ", " Two    ", " Three  ", " Four   ", " Five   ", " Six    ",
    " Seven  ", " Eight  ", " Nine   ", " Ten    ", " Eleven ", " Twelve "};

constexpr uint8_t kVertical = 0xB3, kHorizontal = 0xC4, kTeeDown = 0xC2, kTeeUp = 0xC1, kTeeRight = 0xC3,
                  kTeeLeft = 0xB4, kCross = 0xC5;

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
  if (settings_.diskSize == DiskSize::Size525) {
    const int top = 2 + 4 * (p / 2), left = 31 + 25 * (p % 2);
    return {top, left, 3, 24, top + 1, left + 9};
  }
  const int top = 2 + 8 * (p / 3), left = 31 + 16 * (p % 3);
  return {top, left, 7, 15, top + 3, left + 4};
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
  if (settings_.diskSize == DiskSize::Size525) {
    DrawSheet525();
  } else {
    DrawSheet35();
  }
}

void Sheet::DrawSheet525() {
  const uint16_t line = toolkit_.Colors().line;
  toolkit_.DrawFrame(1, 30, 25, 51, line, kSingleFrame);
  screen_.FillRect(2, 31, 23, 49, kGreyOnBlack, kFullBlock);
  screen_.FillRect(1, 55, 25, 1, line, kVertical);
  screen_.WriteAt(1, 55, line, Glyph(kTeeDown));
  screen_.WriteAt(25, 55, line, Glyph(kTeeUp));
  for (int k = 0; k <= 4; ++k) {
    const int r = 5 + 4 * k;
    screen_.FillRect(r, 30, 1, 50, line, kHorizontal);
    screen_.WriteAt(r, 30, line, Glyph(kTeeRight));
    DrawName(2 * k);
    screen_.WriteAt(r, 55, line, Glyph(kCross));
    DrawName(2 * k + 1);
    screen_.WriteAt(r, 80, line, Glyph(kTeeLeft));
  }
  DrawName(10);
  DrawName(11);
}

void Sheet::DrawSheet35() {
  const uint16_t line = toolkit_.Colors().line;
  screen_.FillRect(1, 30, 25, 51, line, ' ');
  toolkit_.DrawFrame(1, 30, 25, 49, line, kSingleFrame);
  screen_.FillRect(2, 31, 23, 47, line, ' ');
  for (int col : {46, 62}) {
    screen_.FillRect(1, col, 25, 1, line, kVertical);
    screen_.WriteAt(1, col, line, Glyph(kTeeDown));
    screen_.WriteAt(25, col, line, Glyph(kTeeUp));
  }
  for (int k = 0; k <= 1; ++k) {
    const int r = 9 + 8 * k;
    screen_.FillRect(r, 30, 1, 48, line, kHorizontal);
    screen_.WriteAt(r, 30, line, Glyph(kTeeRight));
    DrawName(3 * k);
    screen_.WriteAt(r, 46, line, Glyph(kCross));
    screen_.WriteAt(r, 62, line, Glyph(kCross));
    DrawName(3 * k + 1);
    DrawName(3 * k + 2);
    screen_.WriteAt(r, 78, line, Glyph(kTeeLeft));
  }
  DrawName(6);
  DrawName(7);
  DrawName(8);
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
