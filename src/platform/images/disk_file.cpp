#include "platform/images/disk_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

// What a failed read means: no disk in the drive, or a read the drive could not make.
int ErrorOf(int error) {
  if (error == ENOMEDIUM || error == ENXIO || error == ENODEV) return kDriveNotReady;
  return kGeneralFailure;
}

// What a failed open means: a disk the user may not read, else a drive that is not ready (no
// disk in it, no such device any more).
int OpenErrorOf(int error) {
  return error == EACCES || error == EPERM ? kAccessDenied : kDriveNotReady;
}

}  // namespace

FileStamp DiskFile::Stamp() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return {};
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<uint64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

int DiskFile::Open(const std::string& path, std::unique_ptr<DiskFile>& file) {
  // Opened without blocking first, so that a pipe put in the image's place cannot hang the
  // open; a block device is then opened once more as usual (the same node, through the open
  // descriptor), so that its driver looks for the disk.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return OpenErrorOf(errno);
  struct stat info {};
  uint64_t size = 0;
  bool known = fstat(fd, &info) == 0;
  const bool device = known && S_ISBLK(info.st_mode);
  if (known && S_ISREG(info.st_mode)) {
    size = static_cast<uint64_t>(info.st_size);
  } else if (device) {
    const int again = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    const int error = errno;
    close(fd);
    if (again < 0) return OpenErrorOf(error);
    fd = again;
    known = ioctl(fd, BLKGETSIZE64, &size) == 0;
    // A removable drive without a disk reports no sectors.
    if (known && size == 0) known = false;
  } else {
    known = false;
  }
  if (!known) {
    close(fd);
    return kDriveNotReady;
  }
  file = std::make_unique<DiskFile>(fd, size, device);
  return 0;
}

DiskFile::~DiskFile() {
  close(fd_);
}

int DiskFile::Read(uint64_t offset, uint8_t* into, size_t length) const {
  if (offset > size_ || length > size_ - offset) return kSectorNotFound;
  while (length > 0) {
    const ssize_t got = pread(fd_, into, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrorOf(errno);
    if (got == 0) return kSectorNotFound;  // the file shrank since it was opened
    into += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<size_t>(got);
  }
  return 0;
}

}  // namespace tagmora
