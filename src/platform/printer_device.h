#pragma once
// LPT1 on Linux: a regular file or a character device such as /dev/usb/lp0. A file (or a path
// that does not exist yet) is created or truncated when the first byte is written, so starting
// the program never destroys an earlier print file. Anything else (a character device, a FIFO)
// is opened once, at construction, for writing without blocking; if that fails, every write
// fails with DOS error 6. A link to the file is followed only as link_policy.h allows.
#include <cstdint>
#include <string>

namespace tagmora {

class PrinterDevice {
 public:
  explicit PrinterDevice(std::string path);
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Sends one byte with one write. Returns 0 or a DOS error code: on a device 159 for paper
  // out, 160 for a write fault or an unplugged device; on a file 101 when the disk is full and
  // 5 when it may not be written or is reached through another user's link.
  // A device that takes no byte within 5.01 s returns 0 after that time without having sent it.
  int Write(uint8_t byte);
  // The parallel port status register: bit 3 set means no error. Printer devices report their
  // line status; files and devices without one (ptys, FIFOs) are always ready.
  uint8_t Status();

  const std::string& Path() const { return path_; }

 private:
  int WriteFile(uint8_t byte);
  int WriteDevice(uint8_t byte);
  int DeviceErrorCode(int error);

  std::string path_;
  bool isFile_ = true;
  int fd_ = -1;
};

}  // namespace tagmora
