#include "platform/host/host_path.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/link_policy.h"

namespace tagmora {
namespace {

// The controlling terminal's own device number: /dev/tty is major 5, minor 0.
constexpr unsigned kTtyMajor = 5;
constexpr unsigned kTtyMinor = 0;

bool StatOf(const std::string& path, struct stat& st) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  return target && stat(target->c_str(), &st) == 0;
}

}  // namespace

std::string AbsoluteHostPath(const std::string& path, const std::string& base) {
  const std::filesystem::path p(path);
  return (p.is_absolute() ? p : std::filesystem::path(base) / p).lexically_normal().string();
}

HostPathKind KindOfHostPath(const std::string& path) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  if (!target) return HostPathKind::UntrustedLink;
  struct stat st {};
  if (stat(target->c_str(), &st) != 0) return HostPathKind::Missing;
  if (S_ISREG(st.st_mode)) return HostPathKind::RegularFile;
  if (S_ISDIR(st.st_mode)) return HostPathKind::Directory;
  if (S_ISCHR(st.st_mode)) return HostPathKind::CharacterDevice;
  if (S_ISFIFO(st.st_mode)) return HostPathKind::Fifo;
  return HostPathKind::Other;
}

std::string ResolvedHostPath(const std::string& path) {
  return FollowTrustedLinks(path).value_or(path);
}

bool SameHostFile(const std::string& a, const std::string& b) {
  const std::optional<std::string> targetA = FollowTrustedLinks(a);
  const std::optional<std::string> targetB = FollowTrustedLinks(b);
  struct stat sa {};
  struct stat sb {};
  const bool hasA = targetA && stat(targetA->c_str(), &sa) == 0;
  const bool hasB = targetB && stat(targetB->c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;  // the same path would be there for both
  const auto resolved = [](const std::optional<std::string>& target, const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(target.value_or(path), error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal();
  };
  return resolved(targetA, a) == resolved(targetB, b);
}

bool HostPathWritable(const std::string& path) {
  return access(ResolvedHostPath(path).c_str(), W_OK) == 0;
}

bool IsOwnTerminal(const std::string& path) {
  struct stat st {};
  if (!StatOf(path, st) || !S_ISCHR(st.st_mode)) return false;
  if (major(st.st_rdev) == kTtyMajor && minor(st.st_rdev) == kTtyMinor) return true;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (isatty(fd) != 0 && fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) && own.st_rdev == st.st_rdev)
      return true;
  }
  return false;
}

}  // namespace tagmora
