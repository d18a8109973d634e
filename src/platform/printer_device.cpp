#include "platform/printer_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_file_store.h"

namespace tagmora {

PrinterDevice::PrinterDevice(std::string path) : path_(std::move(path)) {}

PrinterDevice::~PrinterDevice() {
  if (fd_ >= 0) close(fd_);
}

int PrinterDevice::Write(uint8_t byte) {
  if (fd_ < 0) {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return 6;
  }
  for (;;) {
    const ssize_t n = write(fd_, &byte, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? DosErrorFromErrno(errno) : 101;
  }
}

uint8_t PrinterDevice::Status() { return 0xD8; }

}  // namespace tagmora
