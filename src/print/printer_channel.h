#pragma once
// LPT1 as the program holds it: one open channel for the whole run. Each byte is one DOS write;
// a failed write leaves its code as the pending I/O result, and while a result is pending the
// channel writes nothing. ReportDosError reads and clears it.
#include <cstdint>

#include "platform/dos_state.h"
#include "platform/platform.h"

namespace tagmora {

class PrinterChannel {
 public:
  PrinterChannel(Platform& platform, DosState& dos);

  // Sends one byte unless an I/O result is pending; a failed write leaves its code pending.
  void Write(uint8_t byte);
  bool ErrorPending() const { return dos_.ioResult != 0; }
  void DiscardError() { dos_.ioResult = 0; }

  // True when the parallel port status shows no error (bit 3 set); no other bit counts.
  bool PrinterStatusOk();

 private:
  Platform& platform_;
  DosState& dos_;
};

// The time of day in hundredths of a second since midnight (0 to 8,639,999).
int32_t ReadClockHundredths(Platform& platform);

}  // namespace tagmora
