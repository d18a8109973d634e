#pragma once
// Full pages to a printer sink: each page rendered by the page renderer, the whole run one print
// run of the sink (one document, one job), begun with the first page.
#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "platform/printer_sink.h"

namespace tagmora {

class SinkPages : public PageOutput {
 public:
  // A sink that judges its pages tells `report` what it found (PrintJob::report). The pages are
  // printed on `stock` (as the user named it; empty: each sheet's own).
  SinkPages(PrinterSink& sink, std::string name, std::function<void(const std::string&)> report = nullptr,
            std::string stock = "")
      : sink_(sink), name_(std::move(name)), report_(std::move(report)), stock_(std::move(stock)) {}
  // A run begun and never finished (a failed page) is ended as cancelled: no CUPS job is sent.
  ~SinkPages() override;
  SinkPages(const SinkPages&) = delete;
  SinkPages& operator=(const SinkPages&) = delete;

  // A sink that reports an error on its status line is not ready (160); a write that the sink
  // takes nothing of for 5.01 s has timed out (160 too), as it would stop an interactive print.
  [[nodiscard]] int PrintPage(const LabelPage& page, const Settings& settings,
                              const std::string& advice) override;
  // Ends the run, if one was begun.
  [[nodiscard]] int Finish() override;
  std::string Name() const override { return name_; }

 private:
  PrinterSink& sink_;
  std::string name_;
  std::function<void(const std::string&)> report_;
  std::string stock_;
  bool begun_ = false;
};

}  // namespace tagmora
