#pragma once
// LPT1 as a CUPS queue: each print run is one CUPS job, titled after the labels printed.
//
// The queue is looked up at the run's first write, so a scheduler that does not answer, a
// queue that does not exist or one that refuses jobs is the printer-not-ready error (160)
// there, and a later write looks again. The run's bytes are kept until it ends: a finished run
// becomes the job, document and all in one request; a cancelled run never reaches the
// scheduler, so nothing half-printed is ever queued, and no job waits empty through a long run
// (the scheduler would drop it).
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/printer_sink.h"
#include "platform/sinks/cups_scheduler.h"

namespace tagmora {

// Turns a whole run's PCL bytes into the document a job carries.
using DocumentComposer = std::function<std::vector<uint8_t>(std::span<const uint8_t> pcl)>;

// What a job carries: its document format, and how a run's PCL bytes become that document. A
// composed document is drawn on the paper of the job's stock, and its job asks for that paper
// unscaled (PrintJob::media); the PCL bytes unchanged ask for nothing.
struct CupsDocument {
  std::string format;        // an IPP document-format, such as "application/pdf"
  DocumentComposer compose;  // empty: the PCL bytes go unchanged; it returns nothing when it fails
};

// The PCL bytes unchanged, for a PCL printer behind CUPS.
CupsDocument RawCupsDocument();

class CupsSink : public PrinterSink {
 public:
  // `queue` empty: the default destination.
  CupsSink(CupsScheduler scheduler, std::string queue, CupsDocument document);

  [[nodiscard]] int BeginRun(const PrintJob& job) override;
  // Takes every byte once the run's queue accepts jobs; 160 when it does not. The run's first
  // write waits for the scheduler's answer (a few seconds at most), not for `waitMs`.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  // 160 when the finished run's document cannot be made or the scheduler does not take it.
  [[nodiscard]] int EndRun(bool cancelled) override;
  uint8_t Status() override { return kAlwaysReady; }

  // Why the last run or write failed, in words (empty when nothing failed).
  const std::string& Failure() const { return failure_; }

 private:
  CupsScheduler scheduler_;
  std::string queue_;
  CupsDocument document_;
  std::string title_;
  std::string media_;                          // asked for by a composed run
  std::optional<std::string> acceptingQueue_;  // found at the run's first write
  std::vector<uint8_t> run_;
  std::string failure_;
};

// The job title for a run's label titles (code page 437): UTF-8, never empty, within the
// 255 bytes of an IPP name.
std::string CupsJobTitle(const std::string& labelTitles);

}  // namespace tagmora
