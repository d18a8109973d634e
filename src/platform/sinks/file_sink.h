#pragma once
// LPT1 as a print file. The file is created (or truncated) when the first byte of the session
// is written, so starting the program never destroys an earlier print file; later runs add
// their pages after it, and what is written reaches the file at once. A run that a write failed
// in (the disk full, the file at its size limit) and that ends cancelled is taken back, so the
// file never holds a run cut short: it keeps the runs before, whole, or is removed when there
// were none. A link to the file is followed only as link_policy.h allows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/host/output_guard.h"
#include "platform/printer_sink.h"

namespace tagmora {

class FileSink : public PrinterSink {
 public:
  // `guard` (when given) is asked about the file the path leads to before the file is opened, and
  // again once it is open and before it is emptied.
  explicit FileSink(std::string path, std::shared_ptr<OutputGuard> guard = nullptr);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  [[nodiscard]] int BeginRun(const PrintJob& /*job*/) override;
  // Writes all the bytes unless a write fails: kInvalidHandle when the file cannot be created,
  // kAccessDenied when it may not be written, is reached through another user's link or is refused
  // by the guard, kDiskWriteError when the disk is full, kDeviceNotReady for an I/O error.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  // 0, or the DOS error code of a cut run that could not be taken back.
  [[nodiscard]] int EndRun(bool cancelled) override;
  uint8_t Status() override { return kAlwaysReady; }

  size_t WriteCalls() const { return writeCalls_; }  // write(2) calls so far, for benchmarks

 private:
  // The file opened and emptied, or the DOS error code.
  int Open();

  std::string path_;
  std::shared_ptr<OutputGuard> guard_;
  std::string opened_;  // the file the path led to when it was opened
  int fd_ = -1;
  size_t written_ = 0;   // bytes in the file
  size_t runStart_ = 0;  // of them, those of the runs before this one
  bool runCut_ = false;  // a write of this run failed
  size_t writeCalls_ = 0;
};

}  // namespace tagmora
