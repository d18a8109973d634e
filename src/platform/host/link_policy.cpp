#include "platform/host/link_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

namespace tagmora {
namespace {

// The kernel's own limit on the links one path walk follows.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsStickyWorldWritable(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

// The names of a path, without the empty ones that doubled or trailing slashes leave.
std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr || buffer[1] == '\0') return std::string();
  return buffer;
}

}  // namespace

bool MayFollowLink(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  struct stat directory {};
  if (stat(DirectoryOf(path).c_str(), &directory) != 0) return false;
  if (!IsStickyWorldWritable(directory)) return true;
  return link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

std::optional<std::string> FollowTrustedLinks(const std::string& path) {
  // One name at a time, as the kernel walks a path, so that a link anywhere on the way (a
  // folder as well as the file) is judged in the directory that holds it.
  std::deque<std::string> names = Names(path);
  std::string resolved = path.starts_with('/') ? std::string() : CurrentDirectory();
  int links = 0;
  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      resolved = resolved.empty() ? resolved : DirectoryOf(resolved);
      if (resolved == "/") resolved.clear();
      continue;
    }
    std::string candidate = resolved;
    candidate += '/';
    candidate += name;
    struct stat info {};
    if (lstat(candidate.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      resolved = candidate;
      continue;
    }
    if (!MayFollowLink(candidate) || ++links > kMaxLinks) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t length = readlink(candidate.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return std::nullopt;
    const std::string next(target, static_cast<size_t>(length));
    if (next.starts_with('/')) resolved.clear();
    const std::deque<std::string> inner = Names(next);
    names.insert(names.begin(), inner.begin(), inner.end());
  }
  return resolved.empty() ? std::string("/") : resolved;
}

int OpenThroughTrustedLinks(const std::string& path, int flags, mode_t mode) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  if (!target) {
    errno = EACCES;
    return -1;
  }
  const int fd = open(target->c_str(), flags | O_NOFOLLOW, mode);
  if (fd < 0 && errno == ELOOP) errno = EACCES;
  return fd;
}

}  // namespace tagmora
