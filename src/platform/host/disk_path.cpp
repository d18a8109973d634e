#include "platform/host/disk_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/disk_drive.h"
#include "platform/dos_errors.h"
#include "platform/fat/disk_image.h"

namespace tagmora {
namespace {

std::string OpenProblem(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV: return "no disk in the drive";
    default: return "cannot be opened";
  }
}

}  // namespace

std::string DiskPathProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    const int error = errno;
    // One image of an archive: the archive is what must be read.
    std::string archive, image;
    if (SplitArchivedImagePath(path, archive, image)) return DiskPathProblem(archive);
    return OpenProblem(error);
  }
  if (S_ISDIR(info.st_mode)) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return OpenProblem(errno);
    closedir(folder);
    return "";
  }
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) return "not a disk image, device or folder";
  // Without blocking: a FIFO put in the file's place since stat looked cannot hold the run.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenProblem(errno);
  close(fd);
  return "";
}

std::string DiskContentProblem(const std::string& path, int code) {
  if (code == kUnknownMedia && IsNoDiskFile(path)) return "not a disk image";
  return "";
}

}  // namespace tagmora
