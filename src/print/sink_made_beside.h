#pragma once
// A destination whose sink is made beside the program's start instead of before it: the PDF
// and PNG sinks need the drawing module and the page fonts, whose loading costs a start-up
// several times over. `make` runs on a thread of its own from the moment this is made, and the
// first call that needs the sink waits for it. A sink that could not be made after all (the
// module's file was there but does not load) is never ready: its runs fail as a printer that is
// not ready does (160), and Refusal() says why.
#include <functional>
#include <memory>
#include <string>

#include "platform/host/background_work.h"
#include "platform/printer_sink.h"

namespace tagmora {

class SinkMadeBeside : public PrinterSink {
 public:
  // Null, with `refusal` set, when the sink cannot be made.
  using Maker = std::function<std::unique_ptr<PrinterSink>(std::string& refusal)>;
  explicit SinkMadeBeside(Maker make);
  ~SinkMadeBeside() override;
  SinkMadeBeside(const SinkMadeBeside&) = delete;
  SinkMadeBeside& operator=(const SinkMadeBeside&) = delete;

  int BeginRun(const PrintJob& job) override;
  int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  int EndRun(bool cancelled) override;
  uint8_t Status() override;
  void NotePage(const PageNote& note) override;
  std::string FailedFile() override;

  // Why there is no sink, once it is known (empty while it is being made, and for a sink).
  const std::string& Refusal();

 private:
  // The sink, once made; null when it could not be.
  PrinterSink* Made();

  std::unique_ptr<PrinterSink> sink_;
  std::string refusal_;
  BackgroundWork making_;  // last: it runs while the members above it exist
};

}  // namespace tagmora
