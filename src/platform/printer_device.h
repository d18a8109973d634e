#pragma once
// LPT1 on Linux: a regular file or a character device such as /dev/usb/lp0. A file is created
// (or truncated) when the first byte is written; a device is opened once, at construction,
// without blocking.
#include <cstdint>
#include <string>

namespace tagmora {

class PrinterDevice {
 public:
  explicit PrinterDevice(std::string path);
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Sends one byte. Returns 0 or a DOS error code; a device that takes no byte within
  // 5.01 s returns 0 after that time without having sent it.
  int Write(uint8_t byte);
  // The parallel port status register: bit 3 set means no error. A file is always ready.
  uint8_t Status();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace tagmora
