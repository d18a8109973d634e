#include "print/printer_channel.h"

namespace tagmora {
namespace {

constexpr uint8_t kStatusNoError = 0x08;

}  // namespace

PrinterChannel::PrinterChannel(Platform& platform, DosState& dos) : platform_(platform), dos_(dos) {}

void PrinterChannel::Write(uint8_t byte) {
  if (ErrorPending()) return;
  dos_.ioResult = platform_.PrinterWrite(byte);
}

bool PrinterChannel::PrinterStatusOk() {
  return (platform_.PrinterStatus() & kStatusNoError) != 0;
}

int32_t ReadClockHundredths(Platform& platform) {
  const DosTime t = platform.SystemTime();
  return ((int32_t{t.hours} * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

}  // namespace tagmora
