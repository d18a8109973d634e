#include "platform/sinks/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/dos_errors.h"
#include "platform/host/host_file_store.h"
#include "platform/host/link_policy.h"

namespace tagmora {
namespace {

// A print file fails as a disk does, but EIO (the device under it failing) is not-ready.
int FileErrorCode(int error) {
  return error == EIO ? kDeviceNotReady : DosErrorFromErrno(error);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int FileSink::Open() {
  const std::optional<std::string> followed = FollowTrustedLinks(path_);
  if (!followed) return kAccessDenied;
  if (guard_ && !guard_->Allows(path_, *followed)) return kAccessDenied;
  // Not emptied on opening: what was opened is judged first. Made here, or there before.
  int fd = OpenThroughTrustedLinks(path_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = OpenThroughTrustedLinks(path_, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EACCES ? kAccessDenied : kInvalidHandle;
  struct stat opened {};
  struct stat there {};
  const bool judged =
      fstat(fd, &opened) == 0 && stat(followed->c_str(), &there) == 0 && SameFile(opened, there);
  // A link planted on the way since, or a disk copied into the file, leaves it as it is.
  if (guard_ && (!judged || !guard_->Allows(path_, *followed))) {
    close(fd);
    return kAccessDenied;
  }
  if (S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return FileErrorCode(error);
  }
  fd_ = fd;
  created_ = created;
  written_ = 0;
  runStart_ = 0;
  return 0;
}

FileSink::FileSink(std::string path, std::shared_ptr<OutputGuard> guard)
    : path_(std::move(path)), guard_(std::move(guard)) {}

FileSink::~FileSink() {
  if (fd_ >= 0) close(fd_);
}

int FileSink::Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) {
  accepted = 0;
  if (fd_ < 0) {
    if (const int code = Open(); code != 0) return code;
  }
  while (accepted < bytes.size()) {
    ++writeCalls_;
    const ssize_t n = write(fd_, bytes.data() + accepted, bytes.size() - accepted);
    if (n > 0) {
      accepted += static_cast<size_t>(n);
      written_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    runCut_ = true;
    return n == 0 ? kDiskWriteError : FileErrorCode(errno);
  }
  // A write retried to the end leaves the run whole so far, as one that never failed.
  runCut_ = false;
  return 0;
}

int FileSink::BeginRun(const PrintJob& /*job*/) {
  runStart_ = written_;
  runCut_ = false;
  return 0;
}

int FileSink::EndRun(bool cancelled) {
  const bool takeBack = cancelled && runCut_ && fd_ >= 0;
  runCut_ = false;
  if (!takeBack) return 0;
  struct stat file {};
  if (fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return 0;
  // Taken back in the file itself, so no name that leads to it (a link, another hard link) sees
  // it cut short.
  if (ftruncate(fd_, static_cast<off_t>(runStart_)) != 0 ||
      lseek(fd_, static_cast<off_t>(runStart_), SEEK_SET) < 0)
    return FileErrorCode(errno);
  if (runStart_ == 0 && created_) {
    // Nothing whole was written to a file this session made: it goes, as long as the name the
    // user gave is still this file itself and its only name (no link to follow, none made since).
    struct stat there {};
    if (lstat(path_.c_str(), &there) == 0 && S_ISREG(there.st_mode) && SameFile(file, there) &&
        there.st_nlink == 1 && unlink(path_.c_str()) == 0) {
      close(fd_);
      fd_ = -1;  // a later run makes the file again
    }
  }
  written_ = runStart_;
  return 0;
}

}  // namespace tagmora
