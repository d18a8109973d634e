#pragma once
// LPT1 as the program holds it: a channel that a print run opens, writes and closes. A failed
// write leaves its code as the pending I/O result, and while a result is pending the channel
// writes nothing. ReportDosError reads and clears it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos_state.h"
#include "platform/platform.h"

namespace tagmora {

// A printer that takes no byte for this long has stalled.
inline constexpr int kPrinterWriteLimitMs = 5010;

class PrinterChannel {
 public:
  PrinterChannel(Platform& platform, DosState& dos);

  // A print run begins on a clean channel: an error left by an earlier run is dropped, and
  // the printer is opened again. False when it could not be (its error is left pending); then
  // nothing of the run reaches the printer and EndRun is not called.
  [[nodiscard]] bool BeginRun(const PrintJob& job);
  // The run has ended. False when the printer could not end it (a document not taken): its
  // error is then pending, unless an earlier one already was.
  [[nodiscard]] bool EndRun(bool cancelled);
  // Within a run: what the program knows of the page it sends next.
  void NotePage(const PageNote& note) { platform_.PrinterNotePage(note); }

  // Offers bytes unless an I/O result is pending, waiting at most waitMs for the printer to
  // take any. Returns how many it took; a failed write leaves its code pending.
  [[nodiscard]] size_t Write(std::span<const uint8_t> bytes, int waitMs);
  // Writes text past every check of the printer writer: all of it, unless an error is or
  // becomes pending, or the printer takes nothing for 5.01 s (the rest is then given up).
  void WriteDirect(std::string_view text);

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
