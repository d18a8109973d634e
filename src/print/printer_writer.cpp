#include "print/printer_writer.h"

#include <algorithm>

#include "platform/keys.h"

namespace tagmora {
namespace {

constexpr int32_t kSlowWriteThreshold = 8;  // hundredths
constexpr int32_t kPrinterTimeout = 500;    // hundredths

constexpr std::string_view kInterruptedQuestion = "Print interrupted!  Cancel print?";
constexpr std::string_view kTimeoutQuestion = "Printer error!  Cancel print?";

}  // namespace

PrinterWriter::PrinterWriter(const UiContext& ui, PrinterChannel& channel)
    : platform_(ui.platform), channel_(channel), toolkit_(ui.toolkit), errors_(ui.errors) {}

bool PrinterWriter::AskCancel(std::string_view question) {
  const ColorScheme& colors = toolkit_.Colors();
  return toolkit_.AskYesNo(8, colors.alertFrame, colors.alertText, question) == 'Y';
}

bool PrinterWriter::PollKeysWhenDue(bool& cancel) {
  const int64_t now = platform_.SteadyMs();
  if (keysPolled_ && now - lastPollMs_ < kKeyPollIntervalMs) return false;
  keysPolled_ = true;
  lastPollMs_ = now;
  bool asked = false;
  for (uint8_t key = platform_.PollKey(); key != key::NoKey; key = platform_.PollKey()) {
    if (key != key::Escape) {
      toolkit_.ErrorTone();
      continue;
    }
    asked = true;
    if (AskCancel(kInterruptedQuestion)) {
      cancel = true;
      break;
    }
  }
  if (asked) lastPollMs_ = platform_.SteadyMs();
  return asked;
}

size_t PrinterWriter::WriteUntilTaken(std::span<const uint8_t> bytes, int32_t& before, bool& cancel) {
  int64_t waitStart = platform_.SteadyMs();
  for (;;) {
    const int64_t waited = platform_.SteadyMs() - waitStart;
    const int waitMs =
        static_cast<int>(std::clamp<int64_t>(kPrinterWriteLimitMs - waited, 0, kPrinterWaitSliceMs));
    const size_t taken = channel_.Write(bytes, waitMs);
    if (taken > 0 || channel_.ErrorPending()) return taken;
    if (platform_.SteadyMs() - waitStart >= kPrinterWriteLimitMs) return 0;
    if (PollKeysWhenDue(cancel)) {
      if (cancel) return 0;
      // The time spent at the prompt is not the printer's.
      before = ReadClockHundredths(platform_);
      waitStart = platform_.SteadyMs();
    }
  }
}

size_t PrinterWriter::Send(const PclStream& stream, size_t from, size_t to, bool& cancel) {
  if (cancel) return from;
  const std::span<const uint8_t> bytes = stream.Bytes();
  SlowPhase slow;
  size_t pos = from;
  while (pos < to) {
    PollKeysWhenDue(cancel);
    if (cancel) return pos;
    if (slow.started && pos >= slow.textEnd) slow = SlowPhase{};

    int32_t before = ReadClockHundredths(platform_);
    const size_t taken = WriteUntilTaken(bytes.subspan(pos, to - pos), before, cancel);
    if (cancel) return pos;
    const int32_t after = ReadClockHundredths(platform_);
    const size_t last = taken > 0 ? pos + taken - 1 : pos;
    pos += taken;
    const int32_t took = after - before;  // negative across midnight: neither slow nor timed out

    if (took >= kSlowWriteThreshold && !slow.started) {
      slow.start = ReadClockHundredths(platform_);
      slow.started = true;
      slow.textEnd = stream.TextEndAfter(last);
    }
    if (slow.start > 0) slow.latest = ReadClockHundredths(platform_);

    if (slow.latest - slow.start > kPrinterTimeout || took > kPrinterTimeout) {
      if (AskCancel(kTimeoutQuestion)) {
        cancel = true;  // an error of the timed-out write stays pending
        return pos;
      }
      // Going on: whatever the printer did not take is offered again.
      channel_.DiscardError();
      slow = SlowPhase{};
    } else if (channel_.ErrorPending()) {
      errors_.ReportDosError();
      cancel = true;
      return pos;
    }
  }
  return pos;
}

}  // namespace tagmora
