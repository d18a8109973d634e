#include "batch/sink_pages.h"

#include "platform/dos_errors.h"
#include "print/label_renderer.h"
#include "print/printer_channel.h"

namespace tagmora {
SinkPages::~SinkPages() {
  // A run left open ends cancelled; a destructor has no one to report its failure to.
  if (begun_) static_cast<void>(sink_.EndRun(true));
}

int SinkPages::PrintPage(const LabelPage& page, const Settings& settings, const std::string& advice) {
  if ((sink_.Status() & PrinterSink::kStatusNoError) == 0) return kDeviceNotReady;
  if (!begun_) {
    PrintJob job = JobFor(page, settings, stock_);
    job.report = report_;
    if (const int code = sink_.BeginRun(job); code != 0) return code;
    begun_ = true;
  }
  PageNote note = NoteFor(page, settings, stock_);
  note.advice = advice;
  sink_.NotePage(note);
  const PagePcl pcl = RenderPage(page, settings);
  std::span<const uint8_t> bytes = pcl.stream.Bytes();
  while (!bytes.empty()) {
    size_t accepted = 0;
    if (const int code = sink_.Write(bytes, accepted, kPrinterWriteLimitMs); code != 0) return code;
    if (accepted == 0) return kDeviceNotReady;
    bytes = bytes.subspan(accepted);
  }
  return 0;
}

std::string SinkPages::Refusal() const {
  if (!guard_) return "";
  const std::vector<std::string> refusals = guard_->Refusals();
  return refusals.empty() ? "" : refusals.back();
}

std::string SinkPages::FailedName() const {
  std::string file = sink_.FailedFile();
  return file.empty() ? name_ : file;
}

int SinkPages::Finish() {
  if (!begun_) return 0;
  begun_ = false;
  return sink_.EndRun(false);
}

}  // namespace tagmora
