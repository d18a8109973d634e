#include "platform/host_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tagmora {

int DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES: case EPERM: return 5;
    case EROFS: return 150;
    case ENOMEM: return 8;
    case ENOSPC: case EDQUOT: return 101;
    case EIO: return 162;
    default: return 162;
  }
}

namespace {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

}  // namespace

HostFileStore::HostFileStore() : startupDirectory_(CurrentDirectory()) {}
HostFileStore::HostFileStore(std::string startupDirectory) : startupDirectory_(std::move(startupDirectory)) {}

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
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= 0x01;
  return 0;
}

int HostFileStore::OpenReadWrite(const std::string& path, int& handle) {
  // A file without write permission is a read-only file to DOS: opening it for writing is
  // refused even for root.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return 5;
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  handle = fd;
  return 0;
}

int HostFileStore::Read(int handle, void* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = read(handle, static_cast<char*>(buffer) + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int HostFileStore::Create(const std::string& path, int& handle) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return DosErrorFromErrno(errno);
  fchmod(fd, 0644);
  replacements_[fd] = Replacement{path, temporary, false};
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
  if (result == 0 && !replacement.failed && rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    result = DosErrorFromErrno(errno);
  }
  if (result != 0 || replacement.failed) unlink(replacement.temporary.c_str());
  return result;
}

}  // namespace tagmora
