#pragma once
// The one way text reaches the printer: a character at a time, with the keyboard polled for
// Escape before each character, every write timed so that a printer that stops taking data
// is noticed, and every failed write reported. The outcome of all three is the cancel flag.
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "print/printer_channel.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"

namespace tagmora {

class PrinterWriter {
 public:
  PrinterWriter(Platform& platform, PrinterChannel& channel, Toolkit& toolkit, DosErrorReporter& errors);

  // Sends up to 40 characters of text. With cancel true it does nothing at all. It sets cancel
  // when the user answers Y at "Print interrupted!  Cancel print?" (Escape) or at "Printer
  // error!  Cancel print?" (a write that took more than 5 s, or more than 5 s since the text's
  // first slow character), or when a write failed and the error has been reported.
  void PrinterWrite(bool& cancel, std::string_view text);

  // A waiting key's byte, or 255 when none waits.
  uint8_t PollKey() { return platform_.PollKey(); }

 private:
  // Returns true when the user chose to cancel.
  bool AskCancel(std::string_view question);

  Platform& platform_;
  PrinterChannel& channel_;
  Toolkit& toolkit_;
  DosErrorReporter& errors_;
};

}  // namespace tagmora
