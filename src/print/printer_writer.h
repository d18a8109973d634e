#pragma once
// The one way printer data reaches the printer: in writes as large as the printer takes, with
// the keyboard looked at by time so that Escape can stop the print, a printer that takes nothing
// for 5 s noticed, and every failed write reported. The outcome of all three is the cancel flag.
// No byte is lost, repeated or reordered: bytes the printer did not take are offered again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "print/pcl_stream.h"
#include "print/printer_channel.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

// The keyboard is looked at no more often than this while printing.
inline constexpr int kKeyPollIntervalMs = 5;
// A write that finds the printer busy waits this long at most before the keyboard is looked at.
inline constexpr int kPrinterWaitSliceMs = 20;

class PrinterWriter {
 public:
  PrinterWriter(const UiContext& ui, PrinterChannel& channel);

  // A print run starts: the keyboard is looked at before its first byte.
  void StartRun() { keysPolled_ = false; }

  // Sends bytes [from, to) of the stream and returns the offset reached (`to` unless the print
  // was cancelled). With cancel true it does nothing at all. It sets cancel when the user answers
  // Y at "Print interrupted!  Cancel print?" (Escape) or at "Printer error!  Cancel print?" (a
  // write that took more than 5 s, or more than 5 s since the first slow write of the text it
  // began in), or when a write failed and the error has been reported.
  size_t Send(const PclStream& stream, size_t from, size_t to, bool& cancel);
  size_t Send(const PclStream& stream, bool& cancel) { return Send(stream, 0, stream.Size(), cancel); }

 private:
  // The slow phase of the text being sent: from the end of its first write that took 8
  // hundredths or more to the end of its latest write.
  struct SlowPhase {
    int32_t start = 0;  // 0: not measured (none, or begun at midnight exactly)
    int32_t latest = 0;
    bool started = false;
    size_t textEnd = 0;  // the phase ends with this text
  };

  // One write as the timing sees it: offers the bytes until the printer takes some, a write
  // fails, or 5.01 s pass without any taken; looks at the keyboard meanwhile. Returns how many
  // were taken (none when the user cancelled). A prompt restarts the wait and `before`.
  [[nodiscard]] size_t WriteUntilTaken(std::span<const uint8_t> bytes, int32_t& before, bool& cancel);
  // Looks at the keyboard when it is due. Returns true when a prompt was shown; sets cancel
  // when it was answered Y.
  bool PollKeysWhenDue(bool& cancel);
  // Returns true when the user chose to cancel.
  [[nodiscard]] bool AskCancel(std::string_view question);

  Platform& platform_;
  PrinterChannel& channel_;
  Toolkit& toolkit_;
  DosErrorReporter& errors_;
  bool keysPolled_ = false;
  int64_t lastPollMs_ = 0;
};

}  // namespace tagmora
