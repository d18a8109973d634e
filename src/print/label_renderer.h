#pragma once
// Turns one row of the label sheet into printer commands: first the header of every label of
// the row (title, optional comment, separator line), then the file names of all its labels line
// by line across the sheet. Every label is placed absolutely from the start row and left margin
// of the sheet in force; numbers outside 0-127 reach the printer as signed 8-bit values.
#include <cstdint>
#include <string_view>

#include "labels/label_page.h"
#include "print/pcl.h"
#include "print/printer_channel.h"
#include "print/printer_writer.h"
#include "setup/settings.h"
#include "tui/flags.h"
#include "tui/toolkit.h"

namespace tagmora {

// Name cell: the name padded with blanks to 12 characters, then one more blank.
Text NameCell(std::string_view name);

class LabelRenderer {
 public:
  LabelRenderer(const LabelPage& page, const Settings& settings, PclCommands& pcl, PrinterWriter& writer,
                PrinterChannel& channel, Toolkit& toolkit, Flags& flags);

  // Prints the sheet row whose first label is firstLabel (1-based). Clears the print-cancelled
  // flag first; sets it when the printer reports not ready (after a message, with nothing
  // sent) or when printing is stopped. A row without a filled label sends only its end.
  void PrintLabelRow(int8_t firstLabel);
  // The headers of all labels of the row; sets NameLines and LastNameIndex.
  void PrintRowHeaders(int8_t firstLabel);
  // Moves to line lineOffset (0-2) of label labelNumber and sets LabelTextColumn; a label
  // number outside the sheet does nothing.
  void PositionAtLabel(int lineOffset, int labelNumber);

  uint8_t LabelTextColumn() const { return labelTextColumn_; }
  int16_t NameLines() const { return nameLines_; }
  int16_t LastNameIndex() const { return lastNameIndex_; }

 private:
  void Write(std::string_view text) { writer_.PrinterWrite(flags_.printCancelled, text); }
  bool Cancelled() const { return flags_.printCancelled; }
  bool RowHasFilledLabel(int firstLabel) const;
  void PrintLabelHeader(int labelNumber);
  void PrintNameLines(int firstLabel);
  // The label's cells of one name line; false when the row must end.
  bool PrintNameCells(int labelNumber, int firstSlot);
  void MoveToNextLabelColumn(int positionInRow);

  const LabelPage& page_;
  const Settings& settings_;
  PclCommands& pcl_;
  PrinterWriter& writer_;
  PrinterChannel& channel_;
  Toolkit& toolkit_;
  Flags& flags_;

  uint8_t labelTextColumn_ = 0;
  int16_t nameLines_ = 0;
  int16_t lastNameIndex_ = 0;
};

}  // namespace tagmora
