#include "platform/host/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <utility>

#include "platform/dos_errors.h"
#include "platform/host/link_policy.h"

namespace tagmora {

namespace {

namespace fs = std::filesystem;

// A FIFO or device that takes nothing for this long has stopped.
constexpr int kStalledMs = 5000;

int ErrorCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP: return kAccessDenied;
    case ENXIO:
    case EPIPE:
    case ENODEV:
    case EIO: return kDeviceNotReady;
    case ENOMEM: return kOutOfMemory;
    default: return kDiskWriteError;
  }
}

fs::path FolderOf(const std::string& path) {
  const fs::path target(path);
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

}  // namespace

OutputFile::~OutputFile() {
  Discard();
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      check_(std::exchange(other.check_, nullptr)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      inPlace_(other.inPlace_) {
  other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    check_ = std::exchange(other.check_, nullptr);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
    fd_ = std::exchange(other.fd_, -1);
    inPlace_ = other.inPlace_;
  }
  return *this;
}

int OutputFile::Open(const std::string& path, OutputCheck* check) {
  Discard();
  path_ = path;
  check_ = check;
  const std::optional<std::string> followed = FollowTrustedLinks(path);
  if (!followed) return kAccessDenied;
  target_ = *followed;
  // Judged where the links lead now, as the file will be written.
  if (check_ != nullptr && !check_->Allows(path_, target_)) return kAccessDenied;
  struct stat old {};
  const bool exists = stat(target_.c_str(), &old) == 0;
  if (exists && (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode))) return OpenInPlace();
  // Only a regular file is replaced, and only one the user could write in place.
  if (exists && (!S_ISREG(old.st_mode) || access(target_.c_str(), W_OK) != 0)) return kAccessDenied;
  // A file that replaces another is private until it has the old one's mode.
  if (const int code = CreateTemporary(exists ? 0600 : 0666); code != 0) return code;
  if (exists) KeepModeAndOwner(old);
  return 0;
}

int OutputFile::OpenInPlace() {
  // A reader that goes away must end the write with EPIPE, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Not blocking: a FIFO nobody reads is not ready, rather than holding the program.
  fd_ = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return ErrorCode(errno);
  struct stat opened {};
  if (fstat(fd_, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    Discard();  // something else took its place since
    return kAccessDenied;
  }
  inPlace_ = true;
  return 0;
}

int OutputFile::CreateTemporary(mode_t mode) {
  // Where the file system allows, the file has no name until it is complete, so a run that
  // crashes leaves nothing behind (the name is given through /proc).
  if (access("/proc/self/fd", X_OK) == 0) {
    fd_ = open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrorCode(errno);
  }
  // Otherwise its name is fresh and it is made exclusively without following links, so a link
  // planted in a shared folder never redirects the write.
  return NameBeside([mode](const std::string& name) {
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  });
}

void OutputFile::KeepModeAndOwner(const struct stat& old) const {
  // The owner first: giving a file away clears its set-user-ID and set-group-ID bits. Where the
  // user may not give it to the old owner, it stays the user's, in the old group if the user
  // is in it.
  if (fchown(fd_, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int inGroup = fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  [[maybe_unused]] const int moded = fchmod(fd_, old.st_mode & 07777);
}

int OutputFile::NameBeside(const std::function<int(const std::string&)>& make) {
  std::random_device random;
  const fs::path folder = FolderOf(target_);
  const std::string stem = "." + fs::path(target_).filename().string() + ".";
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = (folder / (stem + std::to_string(random()) + ".tmp")).string();
    const int fd = make(name);
    if (fd >= 0) {
      temporary_ = name;
      if (fd_ < 0) fd_ = fd;
      return 0;
    }
    if (errno != EEXIST) return ErrorCode(errno);
  }
  return kAccessDenied;
}

int OutputFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd_, bytes + written, size - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && inPlace_) {
      pollfd out{fd_, POLLOUT, 0};
      const int ready = poll(&out, 1, kStalledMs);
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
      return kDeviceNotReady;
    }
    return n == 0 ? kDiskWriteError : ErrorCode(errno);
  }
  return 0;
}

int OutputFile::Commit(int error) {
  if (fd_ < 0) return error != 0 ? error : kInvalidHandle;
  int code = error;
  if (code == 0 && !inPlace_ && temporary_.empty()) {
    // A file without a name gets a fresh one beside its place, a link to it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    code = NameBeside([&](const std::string& name) {
      return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? fd_ : -1;
    });
  }
  if (close(fd_) != 0 && code == 0) code = ErrorCode(errno);
  fd_ = -1;
  // What the new file replaces may have become a disk (or been replaced by one) while it was made.
  if (code == 0 && !inPlace_ && check_ != nullptr && !check_->Allows(path_, target_)) code = kAccessDenied;
  if (code == 0 && !inPlace_ && rename(temporary_.c_str(), target_.c_str()) != 0) code = ErrorCode(errno);
  if (code != 0 && !inPlace_ && !temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  return code;
}

void OutputFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!inPlace_ && !temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  inPlace_ = false;
}

}  // namespace tagmora
