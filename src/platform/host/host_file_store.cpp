#include "platform/host/host_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/dos_errors.h"
#include "platform/host/link_policy.h"

namespace tagmora {

int DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return kAccessDenied;
    case ENOMEM: return kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskWriteError;
    case EROFS: return kWriteProtected;
    default: return kGeneralFailure;
  }
}

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary file sits in the target's directory (so the rename stays on one file system)
// and starts with a dot, so a left-over one never shows in a directory listing.
std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + name + ".XXXXXX";
}

void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

HostFileStore::HostFileStore() : startupDirectory_(CurrentDirectory()) {}
HostFileStore::HostFileStore(std::string startupDirectory, std::string namedSettingsFile,
                             std::shared_ptr<OutputCheck> check)
    : startupDirectory_(std::move(startupDirectory)),
      namedSettingsFile_(std::move(namedSettingsFile)),
      check_(std::move(check)) {}

HostFileStore::~HostFileStore() {
  for (auto& [handle, replacement] : replacements_) {
    close(handle);
    unlink(replacement.temporary.c_str());
  }
}

int HostFileStore::Attributes(const std::string& path, uint8_t& attributes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return DosErrorFromErrno(errno);
  attributes = S_ISDIR(info.st_mode) ? 0x10 : 0x20;
  if ((info.st_mode & kWriteBits) == 0) attributes |= 0x01;
  return 0;
}

int HostFileStore::OpenReadWrite(const std::string& path, int& handle) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  if (!target) return kAccessDenied;
  struct stat info {};
  if (stat(target->c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || (info.st_mode & kWriteBits) == 0) return kAccessDenied;
  }
  // Not blocking and checked again once open: a FIFO or device put in the file's place
  // must not hold the program in a read that never ends, nor may a link put there since.
  const int fd = open(target->c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? kAccessDenied : DosErrorFromErrno(errno);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle = fd;
  return 0;
}

int ReadFully(int fd, void* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int HostFileStore::Read(int handle, void* buffer, size_t size, size_t& got) {
  return ReadFully(handle, buffer, size, got);
}

int HostFileStore::Create(const std::string& path, int& handle) {
  const std::optional<std::string> followed = FollowTrustedLinks(path);
  if (!followed) return kAccessDenied;
  if (check_ && !check_->Allows(path, *followed)) return kAccessDenied;
  std::string target = path;
  mode_t mode = NewFileMode();
  struct stat info {};
  if (stat(followed->c_str(), &info) == 0) {
    // Only a regular file is ever replaced; a directory, FIFO or device stays as it is.
    if (!S_ISREG(info.st_mode) || (info.st_mode & kWriteBits) == 0) return kAccessDenied;
    mode = info.st_mode & 07777;
    target = *followed;
  }
  std::string temporary = TemporaryPattern(target);
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return DosErrorFromErrno(errno);
  fchmod(fd, mode);
  replacements_[fd] = Replacement{path, target, temporary, false};
  handle = fd;
  return 0;
}

int HostFileStore::Write(int handle, const void* buffer, size_t size, size_t& written) {
  written = 0;
  while (written < size) {
    const ssize_t n = write(handle, static_cast<const char*>(buffer) + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (auto it = replacements_.find(handle); it != replacements_.end()) it->second.failed = true;
      return DosErrorFromErrno(errno);
    }
    written += static_cast<size_t>(n);
  }
  return 0;
}

int HostFileStore::Close(int handle) {
  auto it = replacements_.find(handle);
  if (it == replacements_.end()) return close(handle) == 0 ? 0 : DosErrorFromErrno(errno);
  const Replacement replacement = it->second;
  replacements_.erase(it);
  int result = 0;
  if (fsync(handle) != 0) result = DosErrorFromErrno(errno);
  if (close(handle) != 0 && result == 0) result = DosErrorFromErrno(errno);
  // What the file replaces may have become a disk (or been replaced by one) since it was created.
  if (result == 0 && !replacement.failed && check_ && !check_->Allows(replacement.path, replacement.target))
    result = kAccessDenied;
  if (result == 0 && !replacement.failed) {
    if (rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
      result = DosErrorFromErrno(errno);
    } else {
      SyncDirectoryOf(replacement.target);
      return 0;
    }
  }
  unlink(replacement.temporary.c_str());
  return result;
}

void HostFileStore::Discard(int handle) {
  auto it = replacements_.find(handle);
  close(handle);
  if (it == replacements_.end()) return;
  unlink(it->second.temporary.c_str());
  replacements_.erase(it);
}

}  // namespace tagmora
