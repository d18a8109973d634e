#include "print/label_renderer.h"

#include <algorithm>
#include <array>

namespace tagmora {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSmallBlank = " ";

// Rows are in 1/6 inch, columns in 1/10 inch.
struct SheetLayout {
  int labelCount;
  int labelsPerRow;
  int rowsBetweenLabelRows;
  int separatorLength;
  int namesPerLine;
  int16_t nameLines, lastNameIndex;                // without a comment
  int16_t nameLinesComment, lastNameIndexComment;  // with a comment
  // Column of each position in a row from the left margin; the first is max(margin - 2, 0).
  std::array<int, 3> columnFromMargin;
  // The 5.25-inch sheet moves its second label 1/20 inch further right with a small blank.
  bool secondLabelNudged;
  bool lineEndAtRowStart;      // a row of 5.25-inch labels starts one line further down
  bool vmi5BeforeNameLineEnd;  // the 3.5-inch sheet sets the name spacing again before each line end
};

constexpr SheetLayout k525Layout{12, 2, 9, 38, 5, 10, 44, 9, 39, {-2, 39, 0}, true, true, false};
constexpr SheetLayout k35Layout{9, 3, 18, 23, 3, 15, 44, 14, 41, {-2, 26, 53}, false, false, true};

const SheetLayout& LayoutFor(DiskSize size) {
  return size == DiskSize::Size525 ? k525Layout : k35Layout;
}

int StartRow(const Settings& s) {
  return s.diskSize == DiskSize::Size525 ? s.startRow525 : s.startRow35;
}
int LeftMargin(const Settings& s) {
  return s.diskSize == DiskSize::Size525 ? s.leftMargin525 : s.leftMargin35;
}

int ColumnOf(const SheetLayout& layout, int leftMargin, int positionInRow) {
  if (positionInRow == 0) return std::max(leftMargin + layout.columnFromMargin[0], 0);
  return leftMargin + layout.columnFromMargin[static_cast<size_t>(positionInRow)];
}

// Printer numbers are signed 8-bit; larger values wrap as they would in a byte.
int8_t Byte(int value) {
  return static_cast<int8_t>(value);
}

}  // namespace

Text NameCell(std::string_view name) {
  Text cell(name);
  if (cell.size() < kLabelNameMax) cell.append(kLabelNameMax - cell.size(), ' ');
  return cell + ' ';
}

LabelRenderer::LabelRenderer(const LabelPage& page, const Settings& settings, PclCommands& pcl,
                             PrinterWriter& writer, PrinterChannel& channel, Toolkit& toolkit, Flags& flags)
    : page_(page),
      settings_(settings),
      pcl_(pcl),
      writer_(writer),
      channel_(channel),
      toolkit_(toolkit),
      flags_(flags) {}

void LabelRenderer::PositionAtLabel(int lineOffset, int labelNumber) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  if (labelNumber < 1 || labelNumber > layout.labelCount) return;
  const int rowIndex = (labelNumber - 1) / layout.labelsPerRow;
  const int positionInRow = (labelNumber - 1) % layout.labelsPerRow;
  const int row = StartRow(settings_) + layout.rowsBetweenLabelRows * rowIndex + lineOffset;
  const int column = ColumnOf(layout, LeftMargin(settings_), positionInRow);
  pcl_.MoveToRowColumn(Byte(row), Byte(column));
  labelTextColumn_ = static_cast<uint8_t>(column);
  if (layout.secondLabelNudged && positionInRow == 1) {
    pcl_.SelectSmallFont();
    Write(kSmallBlank);
    pcl_.SelectLargeFont();
  }
}

void LabelRenderer::PrintLabelHeader(int labelNumber) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const LabelEntry& label = page_.entries[static_cast<size_t>(labelNumber - 1)];

  pcl_.SelectLargeFont();
  pcl_.SetVmi5();
  Write(kLineEnd);
  pcl_.SetVmi8();
  PositionAtLabel(0, labelNumber);
  pcl_.BoldOn();
  pcl_.SetLeftMargin(0);
  pcl_.SelectSerifFont();
  pcl_.SelectSansFont();
  Write(label.title);
  if (Cancelled()) return;

  if (settings_.addComment) {
    pcl_.SelectCourierFont();
    PositionAtLabel(1, labelNumber);
    pcl_.SetLeftMargin(0);
    pcl_.SetLeftMargin(0);
    pcl_.SelectSerifFont();
    nameLines_ = layout.nameLinesComment;
    lastNameIndex_ = layout.lastNameIndexComment;
    Write(label.comment);
    if (Cancelled()) return;
  } else {
    nameLines_ = layout.nameLines;
    lastNameIndex_ = layout.lastNameIndex;
  }

  pcl_.SelectCourierFont();
  PositionAtLabel(settings_.addComment ? 2 : 1, labelNumber);
  pcl_.SetLeftMargin(0);
  const char separator[] = {static_cast<char>(label.separator)};
  for (int i = 0; i < layout.separatorLength; ++i) Write(std::string_view(separator, 1));
  if (Cancelled()) return;
  PositionAtLabel(2, labelNumber);
}

void LabelRenderer::PrintRowHeaders(int8_t firstLabel) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  for (int n = firstLabel; n < firstLabel + layout.labelsPerRow; ++n) {
    PrintLabelHeader(n);
    if (Cancelled()) return;
  }
  pcl_.SelectCourierFont();
}

bool LabelRenderer::RowHasFilledLabel(int firstLabel) const {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  for (int n = firstLabel; n < firstLabel + layout.labelsPerRow; ++n) {
    if (n >= 1 && n <= layout.labelCount && page_.entries[static_cast<size_t>(n - 1)].filled) return true;
  }
  return false;
}

bool LabelRenderer::PrintNameCells(int labelNumber, int firstSlot) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const LabelEntry& label = page_.entries[static_cast<size_t>(labelNumber - 1)];
  for (int s = 0; s < layout.namesPerLine; ++s) {
    const int j = firstSlot + s;
    if (j > lastNameIndex_) return false;
    const size_t slot = static_cast<size_t>(j);
    if (label.isDirectory[slot]) {
      pcl_.BoldOn();
      pcl_.ItalicOn();
    }
    pcl_.SelectSmallFont();
    pcl_.SetVmi5();
    Write(NameCell(label.names[slot]));
    pcl_.BoldOff();
    pcl_.ItalicOff();
    if (Cancelled()) return false;
  }
  return true;
}

void LabelRenderer::MoveToNextLabelColumn(int positionInRow) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const int margin = LeftMargin(settings_);
  pcl_.SelectLargeFont();
  if (layout.secondLabelNudged) {
    pcl_.MoveToColumn(Byte(ColumnOf(layout, margin, 1)));
    pcl_.SelectSmallFont();
    pcl_.SelectSmallFont();
    Write(kSmallBlank);
    pcl_.SelectLargeFont();
    return;
  }
  if (positionInRow + 1 < layout.labelsPerRow)
    pcl_.MoveToColumn(Byte(ColumnOf(layout, margin, positionInRow + 1)));
  pcl_.SelectSmallFont();
}

void LabelRenderer::PrintNameLines(int firstLabel) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  int firstSlot = 0;
  Write(kLineEnd);
  if (Cancelled()) return;
  for (int pass = 1; pass <= nameLines_; ++pass) {
    for (int p = 0; p < layout.labelsPerRow; ++p) {
      if (!PrintNameCells(firstLabel + p, firstSlot)) return;
      MoveToNextLabelColumn(p);
    }
    firstSlot += layout.namesPerLine;
    if (layout.vmi5BeforeNameLineEnd) pcl_.SetVmi5();
    Write(kLineEnd);
    if (Cancelled()) return;
    pcl_.SelectLargeFont();
    pcl_.SetLeftMargin(Byte(labelTextColumn_));
    pcl_.SelectSmallFont();
  }
}

void LabelRenderer::PrintLabelRow(int8_t firstLabel) {
  flags_.printCancelled = false;
  if (!channel_.PrinterStatusOk()) {
    const ColorScheme& colors = toolkit_.Colors();
    toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame, "Printer reported NOT ready!",
                        true);
    flags_.printCancelled = true;
    return;
  }

  if (RowHasFilledLabel(firstLabel)) {
    pcl_.SetVmi5();
    if (LayoutFor(settings_.diskSize).lineEndAtRowStart) Write(kLineEnd);
    pcl_.SetVmi8();
    PrintRowHeaders(firstLabel);
    if (!Cancelled()) PositionAtLabel(settings_.addComment ? 2 : 1, firstLabel);
    if (!Cancelled()) {
      pcl_.SetLeftMargin(Byte(labelTextColumn_));
      pcl_.SetVmi5();
      pcl_.SelectSmallFont();
      pcl_.BoldOff();
      PrintNameLines(firstLabel);
    }
  }

  // The row's end; sends nothing once the print has been cancelled.
  pcl_.SetVmi8();
  pcl_.SelectLargeFont();
}

}  // namespace tagmora
