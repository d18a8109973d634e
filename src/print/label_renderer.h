#pragma once
// Turns the label sheet into printer commands, as data: for each row, first the header of every
// label of the row (title, optional comment, separator line), then the file names of all its
// labels line by line across the sheet. Every label is placed absolutely from the start row and
// left margin of the sheet in force; numbers outside 0-127 reach the printer as signed 8-bit
// values. Nothing here knows of the screen, the keyboard or the printer.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/label_page.h"
#include "model/settings.h"
#include "platform/printer_sink.h"
#include "print/pcl.h"
#include "print/pcl_stream.h"

namespace tagmora {

// Name cell: the name padded with blanks to 12 characters, then one more blank.
Text NameCell(std::string_view name);

class LabelRenderer {
 public:
  LabelRenderer(const LabelPage& page, const Settings& settings);

  // The commands of the sheet row whose first label is firstLabel (1-based), in place of what
  // Output held. A row without a filled label holds only its end.
  const PclStream& RenderRow(int8_t firstLabel);
  // Add to Output: the headers of all labels of the row (sets NameLines and LastNameIndex);
  // the move to line lineOffset (0-2) of label labelNumber (sets LabelTextColumn; a label
  // number outside the sheet adds nothing).
  void PrintRowHeaders(int8_t firstLabel);
  void PositionAtLabel(int lineOffset, int labelNumber);

  const PclStream& Output() const { return out_; }

  uint8_t LabelTextColumn() const { return labelTextColumn_; }
  int16_t NameLines() const { return nameLines_; }
  int16_t LastNameIndex() const { return lastNameIndex_; }

 private:
  void Write(std::string_view text) { out_.Append(text); }
  bool RowHasFilledLabel(int firstLabel) const;
  void PrintLabelHeader(int labelNumber);
  void PrintNameLines(int firstLabel);
  // The label's cells of one name line; false when the row must end.
  bool PrintNameCells(int labelNumber, int firstSlot);
  void MoveToNextLabelColumn(int positionInRow);

  const LabelPage& page_;
  const Settings& settings_;
  PclStream out_;
  PclCommands pcl_{out_};

  uint8_t labelTextColumn_ = 0;
  int16_t nameLines_ = 0;
  int16_t lastNameIndex_ = 0;
};

// The first label of each sheet row, top to bottom.
std::span<const int8_t> SheetRows(DiskSize size);

// A whole page as the printer receives it from a run that nothing stops: every row of the sheet
// in order, then the form feed and the reset.
struct PagePcl {
  PclStream stream;
  std::vector<size_t> rowStarts;  // where each row's commands begin
  size_t endStart = 0;            // where the form feed begins
};
PagePcl RenderPage(const LabelPage& page, const Settings& settings);

// What a printer sink is told of the page: the titles of its filled labels, the stock it is
// printed on (`stockName`, as the user named it; empty: the sheet's own stock) and its paper.
PrintJob JobFor(const LabelPage& page, const Settings& settings, const std::string& stockName = "");
// What a label prints, line by line, as the row renderer prints it, and what it leaves out.
LabelLines PrintedLines(const LabelEntry& label, const Settings& settings);
// The names of a filled label's fill that it does not print, in words: "45 of 61 names, 16 left
// out", or "45 of more than 1000 names, the rest left out" when the fill's count stopped short of
// the directory's end; "" when it prints them all.
std::string NamesLeftOut(const LabelEntry& label, const Settings& settings);
// A sheet of full labels in the settings' layout: every position filled with a title, a comment
// (printed when the settings print comments), the settings' separator and 45 names of eight and
// three wide letters, every fifth a folder.
LabelPage FullSheet(const Settings& settings);
// The page's bytes with any start row and left margin in place of the settings' own (a copy of
// the page and the settings is kept for that).
std::function<std::string(int startRow, int leftMargin)> RelayoutOf(LabelPage page, const Settings& settings);
// What a sink is told of the page before its bytes: the start row and left margin in force,
// how the page and a FullSheet print with others (copies of them and the settings are kept for
// that), and, on a stock of one label a page (`stockName`, as JobFor takes it), the lines of
// its filled labels; on a sheet, which labels leave names out.
PageNote NoteFor(const LabelPage& page, const Settings& settings, const std::string& stockName = "");

}  // namespace tagmora
