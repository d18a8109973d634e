#pragma once
// LPT1 as a character device (/dev/usb/lp0, /dev/lp0, a serial line) or a FIFO. The device is
// opened at the start of every print run and closed at its end, so a printer switched on after
// start-up prints without a restart. It is opened without blocking: a write takes what the
// device takes at once and waits for it only as long as it is told.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/printer_sink.h"

namespace tagmora {

class DeviceSink : public PrinterSink {
 public:
  explicit DeviceSink(std::string path);
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  // kDeviceNotReady when the device cannot be opened (a printer switched off, a FIFO without a
  // reader).
  [[nodiscard]] int BeginRun(const PrintJob& job) override;
  // kPaperOut for paper out, kDeviceNotReady for a write fault or an unplugged device or a FIFO
  // whose reader left.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  [[nodiscard]] int EndRun(bool cancelled) override;
  // A printer's line status; ready while no run is open and on devices without one.
  uint8_t Status() override;

  size_t WriteCalls() const { return writeCalls_; }  // write(2) calls so far, for benchmarks

 private:
  [[nodiscard]] int ErrorCode(int error) const;
  void Close();
  // The bytes a FIFO still has room for (0 when unknown or full, or not a FIFO).
  size_t FifoRoom() const;

  std::string path_;
  int fd_ = -1;
  bool isFifo_ = false;
  bool full_ = false;  // the last write took only part of what it was offered
  bool restoreTerminal_ = false;
  unsigned savedOutputFlags_ = 0;
  size_t writeCalls_ = 0;
};

}  // namespace tagmora
