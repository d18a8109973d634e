#pragma once
// LPT1 as a CUPS queue: each print run is one CUPS job, titled after the labels printed.
//
// The queue is looked up at the run's first write, so a scheduler that does not answer, a queue
// that does not exist or one that refuses jobs is the printer-not-ready error (kDeviceNotReady)
// there, and a later write looks again. The run's bytes are spooled to a temporary file until it
// ends, so a run of any length costs no memory: a finished run becomes the job, document and all in
// one request; a cancelled run never reaches the scheduler, so nothing half-printed is ever queued,
// and no job waits empty through a long run (the scheduler would drop it). A composed job asks for
// the paper its job names or, for pages of a size of their own, the queue's media of that size
// (else a custom size), unscaled.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cups_printing.h"
#include "platform/host/byte_spool.h"
#include "platform/printer_sink.h"
#include "platform/sinks/cups_scheduler.h"

namespace tagmora {

class CupsSink : public PrinterSink {
 public:
  // `queue` empty: the default destination.
  CupsSink(CupsScheduler scheduler, std::string queue, CupsDocument document);

  [[nodiscard]] int BeginRun(const PrintJob& job) override;
  // Takes every byte once the run's queue accepts jobs; kDeviceNotReady when it does not. The run's
  // first write waits for the scheduler's answer (a few seconds at most), not for `waitMs`.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  // kDeviceNotReady when the finished run's document cannot be made or the scheduler does not take
  // it.
  [[nodiscard]] int EndRun(bool cancelled) override;
  uint8_t Status() override { return kAlwaysReady; }
  // A composed run keeps the labels its pages are drawn from (a stock of one label a page).
  void NotePage(const PageNote& note) override;

  // Why the last run or write failed, in words (empty when nothing failed).
  const std::string& Failure() const { return failure_; }

 private:
  CupsScheduler scheduler_;
  std::string queue_;
  CupsDocument document_;
  PrintJob job_;                               // the run's
  std::vector<LabelLines> labels_;             // the run's, for its composer
  std::optional<std::string> acceptingQueue_;  // found at the run's first write
  std::unique_ptr<ByteSpool> run_;
  std::string failure_;
};

// The job title for a run's label titles (code page 437): UTF-8, never empty, within the
// 255 bytes of an IPP name.
std::string CupsJobTitle(const std::string& labelTitles);

}  // namespace tagmora
