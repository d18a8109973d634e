#include "platform/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>

#include "platform/host_file_store.h"
#include "platform/link_policy.h"

namespace tagmora {
namespace {

using Clock = std::chrono::steady_clock;

// A byte the device has not taken after this long is given up, so that the program's
// time-out test (more than 500 hundredths) sees it.
constexpr auto kWriteLimit = std::chrono::milliseconds(5010);
constexpr int kRetryMs = 10;

constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kShortWrite = 101;
constexpr int kPaperOut = 159;
constexpr int kWriteFault = 160;

constexpr uint8_t kAlwaysReady = 0xD8;  // not busy, selected, no error
constexpr int kStatusPaperOut = 0x20;

// A link that may not be followed counts as a file: its open is then refused.
bool IsRegularOrMissing(const std::string& path) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  struct stat st {};
  if (!target || stat(target->c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode);
}

}  // namespace

PrinterDevice::PrinterDevice(std::string path) : path_(std::move(path)) {
  isFile_ = IsRegularOrMissing(path_);
  if (isFile_) return;
  // A FIFO or device whose reader goes away must end the write with EPIPE, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // With LPABORT a printer fault ends the write with an error instead of retrying for ever.
  if (fd_ >= 0) ioctl(fd_, LPABORT, 1);
}

PrinterDevice::~PrinterDevice() {
  if (fd_ >= 0) close(fd_);
}

int PrinterDevice::Write(uint8_t byte) {
  return isFile_ ? WriteFile(byte) : WriteDevice(byte);
}

int PrinterDevice::WriteFile(uint8_t byte) {
  if (fd_ < 0) {
    fd_ = OpenThroughTrustedLinks(path_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return errno == EACCES ? kAccessDenied : kInvalidHandle;
  }
  for (;;) {
    const ssize_t n = write(fd_, &byte, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return kShortWrite;
    switch (errno) {
      case ENOSPC:
      case EDQUOT:
      case EFBIG: return kShortWrite;
      case EIO: return kWriteFault;
      default: return DosErrorFromErrno(errno);
    }
  }
}

int PrinterDevice::WriteDevice(uint8_t byte) {
  if (fd_ < 0) return kInvalidHandle;
  const Clock::time_point deadline = Clock::now() + kWriteLimit;
  // Some printer drivers have no poll and always say writable; then wait a little between tries.
  bool saidWritable = false;
  for (;;) {
    const ssize_t n = write(fd_, &byte, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return 0;
      const int waitMs = static_cast<int>(left.count());
      if (saidWritable) poll(nullptr, 0, std::min(waitMs, kRetryMs));
      pollfd wait{fd_, POLLOUT, 0};
      saidWritable = poll(&wait, 1, waitMs) > 0 && (wait.revents & POLLOUT) != 0;
      continue;  // the next write tells whether the device took it, failed, or is still busy
    }
    return DeviceErrorCode(n < 0 ? errno : EIO);
  }
}

int PrinterDevice::DeviceErrorCode(int error) {
  if (error == ENOSPC) return kPaperOut;
  int status = 0;
  if (ioctl(fd_, LPGETSTATUS, &status) == 0 && (status & kStatusPaperOut) != 0) return kPaperOut;
  return kWriteFault;
}

uint8_t PrinterDevice::Status() {
  if (isFile_ || fd_ < 0) return kAlwaysReady;
  int status = 0;
  if (ioctl(fd_, LPGETSTATUS, &status) != 0) return kAlwaysReady;
  return static_cast<uint8_t>(status);
}

}  // namespace tagmora
