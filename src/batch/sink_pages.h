#pragma once
// Full pages to a printer sink: each page rendered by the page renderer, the whole run one print
// run of the sink (one document, one job), begun with the first page.
#include <functional>
#include <memory>
#include <string>

#include "batch/batch_run.h"
#include "platform/host/output_guard.h"
#include "platform/printer_sink.h"

namespace tagmora {

class SinkPages : public PageOutput {
 public:
  // A sink that judges its pages tells `report` what it found (PrintJob::report). The pages are
  // printed on `stock` (as the user named it; empty: each sheet's own). `guard` is the one the
  // sink asks before it writes a file (Destination::guard), when it has one.
  SinkPages(PrinterSink& sink, std::string name, std::function<void(const std::string&)> report = nullptr,
            std::string stock = "", std::shared_ptr<const OutputGuard> guard = nullptr)
      : sink_(sink),
        name_(std::move(name)),
        report_(std::move(report)),
        stock_(std::move(stock)),
        guard_(std::move(guard)) {}
  // A run begun and never finished (a failed page) is ended as cancelled: no CUPS job is sent.
  ~SinkPages() override;
  SinkPages(const SinkPages&) = delete;
  SinkPages& operator=(const SinkPages&) = delete;

  // A sink that reports an error on its status line is not ready (kDeviceNotReady); a write that
  // the sink takes nothing of for 5.01 s has timed out (kDeviceNotReady too), as it would stop an
  // interactive print.
  [[nodiscard]] int PrintPage(const LabelPage& page, const Settings& settings,
                              const std::string& advice) override;
  // Ends the run, if one was begun.
  [[nodiscard]] int Finish() override;
  std::string Name() const override { return name_; }
  std::string Refusal() const override;
  std::string FailedName() const override;

 private:
  PrinterSink& sink_;
  std::string name_;
  std::function<void(const std::string&)> report_;
  std::string stock_;
  std::shared_ptr<const OutputGuard> guard_;
  bool begun_ = false;
};

}  // namespace tagmora
