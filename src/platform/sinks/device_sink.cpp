#include "platform/sinks/device_sink.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRetryMs = 10;
constexpr int kStatusPaperOut = 0x20;

}  // namespace

DeviceSink::DeviceSink(std::string path) : path_(std::move(path)) {
  // A FIFO or device whose reader goes away must end the write with EPIPE, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
}

DeviceSink::~DeviceSink() {
  Close();
}

int DeviceSink::BeginRun(const PrintJob& /*job*/) {
  Close();
  full_ = false;
  fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return kDeviceNotReady;
  struct stat st {};
  isFifo_ = fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode);
  // With LPABORT a printer fault ends the write with an error instead of retrying for ever.
  ioctl(fd_, LPABORT, 1);
  // A serial line must pass the bytes unchanged: no newline translation.
  termios line{};
  if (isatty(fd_) != 0 && tcgetattr(fd_, &line) == 0 && (line.c_oflag & OPOST) != 0) {
    savedOutputFlags_ = line.c_oflag;
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    restoreTerminal_ = tcsetattr(fd_, TCSANOW, &line) == 0;
  }
  return 0;
}

int DeviceSink::EndRun(bool /*cancelled*/) {
  Close();
  return 0;
}

void DeviceSink::Close() {
  if (fd_ < 0) return;
  termios line{};
  if (restoreTerminal_ && tcgetattr(fd_, &line) == 0) {
    line.c_oflag = static_cast<tcflag_t>(savedOutputFlags_);
    tcsetattr(fd_, TCSANOW, &line);
  }
  restoreTerminal_ = false;
  close(fd_);
  fd_ = -1;
}

int DeviceSink::Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) {
  accepted = 0;
  if (fd_ < 0) return kDeviceNotReady;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  // Some printer drivers have no poll and always say writable; then wait a little between tries.
  bool saidWritable = false;
  // A device that was left full is waited for before it is written to again (a pipe is not: it
  // may take a piece into a page it has begun, which its poll does not tell).
  if (full_ && !isFifo_) {
    pollfd wait{fd_, POLLOUT, 0};
    if (poll(&wait, 1, waitMs) == 0) return 0;
  }
  full_ = false;
  while (!bytes.empty()) {
    ++writeCalls_;
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      accepted = static_cast<size_t>(n);
      full_ = accepted < bytes.size();  // the device is full for now: the caller comes back
      return 0;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A pipe takes a write of up to a page whole or not at all: offer what still fits.
      if (const size_t room = FifoRoom(); room > 0 && room < bytes.size()) {
        bytes = bytes.first(room);
        continue;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        full_ = true;
        return 0;
      }
      const int leftMs = static_cast<int>(left.count());
      if (saidWritable) poll(nullptr, 0, std::min(leftMs, kRetryMs));
      pollfd wait{fd_, POLLOUT, 0};
      saidWritable = poll(&wait, 1, leftMs) > 0 && (wait.revents & POLLOUT) != 0;
      continue;  // the next write tells whether the device took it, failed, or is still busy
    }
    return ErrorCode(n < 0 ? errno : EIO);
  }
  return 0;
}

size_t DeviceSink::FifoRoom() const {
  if (!isFifo_) return 0;
  int queued = 0;
  const int capacity = fcntl(fd_, F_GETPIPE_SZ);
  if (capacity <= 0 || ioctl(fd_, FIONREAD, &queued) != 0 || queued >= capacity) return 0;
  return static_cast<size_t>(capacity - queued);
}

int DeviceSink::ErrorCode(int error) const {
  if (error == ENOSPC) return kPaperOut;
  int status = 0;
  if (ioctl(fd_, LPGETSTATUS, &status) == 0 && (status & kStatusPaperOut) != 0) return kPaperOut;
  return kDeviceNotReady;
}

uint8_t DeviceSink::Status() {
  if (fd_ < 0) return kAlwaysReady;
  int status = 0;
  if (ioctl(fd_, LPGETSTATUS, &status) != 0) return kAlwaysReady;
  return static_cast<uint8_t>(status);
}

}  // namespace tagmora
