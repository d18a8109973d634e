#include "print/printer_channel.h"

namespace tagmora {

PrinterChannel::PrinterChannel(Platform& platform, DosState& dos) : platform_(platform), dos_(dos) {}

bool PrinterChannel::BeginRun(const PrintJob& job) {
  DiscardError();
  dos_.ioResult = platform_.PrinterBeginRun(job);
  return !ErrorPending();
}

bool PrinterChannel::EndRun(bool cancelled) {
  const int error = platform_.PrinterEndRun(cancelled);
  if (error == 0 || ErrorPending()) return true;
  dos_.ioResult = error;
  return false;
}

size_t PrinterChannel::Write(std::span<const uint8_t> bytes, int waitMs) {
  if (ErrorPending() || bytes.empty()) return 0;
  size_t accepted = 0;
  dos_.ioResult = platform_.PrinterWrite(bytes, accepted, waitMs);
  return accepted;
}

void PrinterChannel::WriteDirect(std::string_view text) {
  std::span<const uint8_t> left(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  int64_t progressAt = platform_.SteadyMs();
  while (!left.empty() && !ErrorPending()) {
    const int64_t waited = platform_.SteadyMs() - progressAt;
    if (waited >= kPrinterWriteLimitMs) return;
    const size_t taken = Write(left, static_cast<int>(kPrinterWriteLimitMs - waited));
    if (taken > 0) progressAt = platform_.SteadyMs();
    left = left.subspan(taken);
  }
}

bool PrinterChannel::PrinterStatusOk() {
  return (platform_.PrinterStatus() & PrinterSink::kStatusNoError) != 0;
}

int32_t ReadClockHundredths(Platform& platform) {
  const DosTime t = platform.SystemTime();
  return ((int32_t{t.hours} * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

}  // namespace tagmora
