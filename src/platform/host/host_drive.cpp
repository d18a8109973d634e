#include "platform/host/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

// The range DOS dates can hold: 1980-01-01 00:00:00 to 2107-12-31 23:59:58.
constexpr uint32_t kEarliestDosTime = (1u << 5 | 1u) << 16;
constexpr uint32_t kLatestDosTime = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);

uint32_t PackDosDateTime(time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return kEarliestDosTime;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kEarliestDosTime;
  if (year > 2107) return kLatestDosTime;
  const uint32_t date =
      static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const uint32_t time =
      static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return date << 16 | time;
}

// The path with every link and "." or ".." resolved, or nothing when it leads nowhere.
std::optional<std::string> Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

bool Within(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool RootUsable(const std::string& root) {
  struct stat info {};
  return stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(root.c_str(), R_OK | X_OK) == 0;
}

// Reads the directory through the C library, which fetches the names a buffer at a time.
class HostNameReader : public NameReader {
 public:
  explicit HostNameReader(DIR* dir) : dir_(dir) {}
  ~HostNameReader() override { closedir(dir_); }
  HostNameReader(const HostNameReader&) = delete;
  HostNameReader& operator=(const HostNameReader&) = delete;

  int Next(std::string_view& name) override {
    while (true) {
      errno = 0;
      const dirent* entry = readdir(dir_);
      // A directory removed while it is read has no more names (some file systems say ENOENT).
      if (entry == nullptr) return errno == 0 || errno == ENOENT ? kNoMoreFiles : kGeneralFailure;
      name = entry->d_name;
      if (name != "." && name != "..") return 0;
    }
  }

  bool Stamp(DirectoryStamp& stamp) override {
    // The clock first: whatever changes after the status is read changes at this time or later.
    timespec now{};
    struct stat info {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || fstat(dirfd(dir_), &info) != 0) return false;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.modified = {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    stamp.statusChanged = {info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
    stamp.readAt = {now.tv_sec, now.tv_nsec};
    return true;
  }

 private:
  DIR* dir_;
};

}  // namespace

std::string HostDrive::Join(const std::string& hostPath) const {
  return hostPath.empty() ? root_ : root_ + "/" + hostPath;
}

bool HostDrive::InsideRoot(const std::string& path) const {
  const std::optional<std::string> root = Resolved(root_);
  const std::optional<std::string> target = Resolved(path);
  return root && target && Within(*target, *root);
}

int HostDrive::OpenDirectory(const std::string& hostPath, std::unique_ptr<NameReader>& reader) {
  if (!RootUsable(root_)) return kDriveNotReady;
  // The names of the path were looked up through Stat, but a link on it may have changed since.
  if (!hostPath.empty() && !InsideRoot(Join(hostPath))) return kPathNotFound;
  DIR* dir = opendir(Join(hostPath).c_str());
  if (dir == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return kPathNotFound;
    if (errno == EACCES) return kAccessDenied;
    return kGeneralFailure;
  }
  reader = std::make_unique<HostNameReader>(dir);
  return 0;
}

bool HostDrive::Stat(const std::string& hostPath, std::string_view name, HostEntry& entry) {
  const std::string path = Join(hostPath) + "/" + std::string(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  // A link is followed only as far as the drive's folder reaches: one that leads out of it is
  // not there, as a broken link is not.
  if (S_ISLNK(info.st_mode) && (!InsideRoot(path) || stat(path.c_str(), &info) != 0)) return false;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  entry.isDirectory = S_ISDIR(info.st_mode);
  // Root may write anything; a file without any write bit still counts as read-only.
  entry.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
  entry.dosDateTime = PackDosDateTime(info.st_mtime);
  // DOS gives directories no size.
  if (entry.isDirectory) {
    entry.size = 0;
  } else {
    entry.size = info.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(info.st_size);
  }
  return true;
}

int HostDrive::ReadFile(const std::string& hostPath, std::string_view name,
                        const std::function<bool(std::span<const uint8_t> bytes)>& each) {
  const std::string path = Join(hostPath) + "/" + std::string(name);
  if (!InsideRoot(path)) return kGeneralFailure;
  // Not blocking: a FIFO put where the file was must not hold the walk.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kGeneralFailure;
  struct stat info {};
  int code = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? 0 : kGeneralFailure;
  std::vector<uint8_t> buffer(size_t{64} * 1024);
  while (code == 0) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) code = kGeneralFailure;
    if (got <= 0) break;
    if (!each(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)))) code = kGeneralFailure;
  }
  close(fd);
  return code;
}

}  // namespace tagmora
