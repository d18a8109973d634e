#pragma once
// LPT1 as a print file. The file is created (or truncated) when the first byte of the session
// is written, so starting the program never destroys an earlier print file; later runs add
// their pages after it, and what is written reaches the file at once. A run that a write failed
// in (the disk full, the file at its size limit) and that ends cancelled is taken back, so the
// file never holds a run cut short: it is truncated to the runs before, whole, whatever names
// lead to it; when there were none and this session made the file, it is removed, but only
// through the name the user gave, when that is no link and the file has no other name. A file
// that was there before is never removed. A link to the file is followed only as link_policy.h
// allows.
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
  int fd_ = -1;
  size_t written_ = 0;    // bytes in the file
  size_t runStart_ = 0;   // of them, those of the runs before this one
  bool runCut_ = false;   // a write of this run failed, and was not retried to the end
  bool created_ = false;  // the file was made by this session, not there before
  size_t writeCalls_ = 0;
};

}  // namespace tagmora
