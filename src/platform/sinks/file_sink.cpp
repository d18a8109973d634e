#include "platform/sinks/file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/host/host_file_store.h"
#include "platform/host/link_policy.h"

namespace tagmora {
namespace {

// A print file fails as a disk does, but EIO (the device under it failing) is not-ready.
int FileErrorCode(int error) {
  return error == EIO ? kDeviceNotReady : DosErrorFromErrno(error);
}

}  // namespace

FileSink::FileSink(std::string path, std::shared_ptr<OutputGuard> guard)
    : path_(std::move(path)), guard_(std::move(guard)) {}

FileSink::~FileSink() {
  if (fd_ >= 0) close(fd_);
}

int FileSink::Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) {
  accepted = 0;
  if (fd_ < 0) {
    if (guard_ && !guard_->Allows(path_)) return kAccessDenied;
    fd_ = OpenThroughTrustedLinks(path_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return errno == EACCES ? kAccessDenied : kInvalidHandle;
  }
  while (accepted < bytes.size()) {
    ++writeCalls_;
    const ssize_t n = write(fd_, bytes.data() + accepted, bytes.size() - accepted);
    if (n > 0) {
      accepted += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n == 0 ? kDiskWriteError : FileErrorCode(errno);
  }
  return 0;
}

}  // namespace tagmora
