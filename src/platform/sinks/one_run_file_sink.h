#pragma once
// A print file that one run writes whole, as batch mode prints: the run's bytes go to a file
// beside it (OutputFile), which takes the file's place only when the run ended with every byte
// written. A failed write leaves the file as it was before the run, an earlier print whole or no
// file at all; links lead where OutputFile says. A run with no byte makes no file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/host/output_file.h"
#include "platform/host/output_guard.h"
#include "platform/printer_sink.h"

namespace tagmora {

class OneRunFileSink : public PrinterSink {
 public:
  // `guard` (when given) is asked about the file the path leads to when it is opened and again
  // just before the new file takes its place.
  explicit OneRunFileSink(std::string path, std::shared_ptr<OutputGuard> guard = nullptr);

  [[nodiscard]] int BeginRun(const PrintJob& job) override;
  // All the bytes, or the DOS error code of the file's opening or of the failed write; a run
  // that failed fails every later write.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  // The file takes its place unless a write failed (that error), or the guard now refuses it.
  [[nodiscard]] int EndRun(bool cancelled) override;
  uint8_t Status() override { return kAlwaysReady; }

 private:
  std::string path_;
  std::shared_ptr<OutputGuard> guard_;
  OutputFile file_;
  bool open_ = false;
  int error_ = 0;  // of this run's first failure
};

}  // namespace tagmora
