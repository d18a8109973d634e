#pragma once
// The F3 command: prints every filled label of the page onto one sheet in one pass, row by
// row, and ends the page with a form feed and a printer reset. The page and the settings are
// never changed by printing, and the screen is left as it was.
#include "model/flags.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "print/label_renderer.h"
#include "print/pcl_stream.h"
#include "print/printer_channel.h"
#include "print/printer_writer.h"
#include "screen/screen.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class PrintRun {
 public:
  PrintRun(const UiContext& ui, const LabelPage& page, const Settings& settings, PrinterWriter& writer,
           PrinterChannel& channel);

  // Refuses an empty page; asks the user to ready the printer (Escape abandons, Enter starts);
  // prints the rows with a filled label. A cancelled run still ejects the page and resets the
  // printer, written straight to the channel.
  void PrintPage();

 private:
  // Waits at the ready notice; true for Enter, false for Escape.
  [[nodiscard]] bool WaitForStart();
  void PrintRows();
  // One sheet row: the status test, then bytes [from, to) of the stream; returns the offset
  // reached. Clears the print-cancelled flag first; sets it when the printer reports not ready
  // (after a message, with nothing sent) or when printing is stopped.
  size_t PrintRow(const PclStream& stream, size_t from, size_t to);
  // A printer that cannot end the run (a document not taken) says so at once.
  void EndRun(bool cancelled);

  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  const LabelPage& page_;
  const Settings& settings_;
  PrinterWriter& writer_;
  PrinterChannel& channel_;
  DosErrorReporter& errors_;
  Flags& flags_;
  ScreenSave noticeSave_;
};

}  // namespace tagmora
