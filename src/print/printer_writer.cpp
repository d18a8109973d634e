#include "print/printer_writer.h"

#include "platform/keys.h"
#include "platform/text.h"

namespace tagmora {
namespace {

constexpr size_t kPrinterTextMax = 40;
constexpr int32_t kSlowCharThreshold = 8;  // hundredths
constexpr int32_t kPrinterTimeout = 500;   // hundredths

constexpr std::string_view kInterruptedQuestion = "Print interrupted!  Cancel print?";
constexpr std::string_view kTimeoutQuestion = "Printer error!  Cancel print?";

}  // namespace

PrinterWriter::PrinterWriter(Platform& platform, PrinterChannel& channel, Toolkit& toolkit,
                             DosErrorReporter& errors)
    : platform_(platform), channel_(channel), toolkit_(toolkit), errors_(errors) {}

bool PrinterWriter::AskCancel(std::string_view question) {
  const ColorScheme& colors = toolkit_.Colors();
  return toolkit_.AskYesNo(8, colors.alertFrame, colors.alertText, question) == 'Y';
}

void PrinterWriter::PrinterWrite(bool& cancel, std::string_view text) {
  const Text copy = Cut(text, kPrinterTextMax);
  if (cancel) return;

  // The slow phase runs from the end of the text's first slow character; a start reading of 0
  // (midnight exactly) means no slow phase.
  int32_t slowStart = 0;
  int32_t slowLatest = 0;
  bool slowPhaseStarted = false;

  for (const char ch : copy) {
    const uint8_t key = PollKey();
    if (key == key::Escape) {
      if (AskCancel(kInterruptedQuestion)) {
        cancel = true;
        return;
      }
    } else if (key != key::NoKey) {
      toolkit_.ErrorTone();
    }

    const int32_t before = ReadClockHundredths(platform_);
    channel_.Write(static_cast<uint8_t>(ch));
    const int32_t after = ReadClockHundredths(platform_);
    const int32_t took = after - before;  // negative across midnight: neither slow nor timed out

    if (took >= kSlowCharThreshold && !slowPhaseStarted) {
      slowStart = ReadClockHundredths(platform_);
      slowPhaseStarted = true;
    }
    if (slowStart > 0) slowLatest = ReadClockHundredths(platform_);

    if (slowLatest - slowStart > kPrinterTimeout || took > kPrinterTimeout) {
      if (AskCancel(kTimeoutQuestion)) {
        cancel = true;  // an error of the timed-out write stays pending
        return;
      }
      channel_.DiscardError();
      slowStart = 0;
      slowLatest = 0;
      slowPhaseStarted = false;
    } else if (channel_.ErrorPending()) {
      errors_.ReportDosError();
      cancel = true;
      return;
    }
  }
}

}  // namespace tagmora
