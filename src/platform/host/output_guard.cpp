#include "platform/host/output_guard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/fat/disk_image.h"
#include "platform/host/host_path.h"
#include "platform/host/link_policy.h"
#include "platform/image_forms.h"

namespace tagmora {
namespace {

std::string DiskImageWords(const std::string& path) {
  return path + " is a disk image (no print or catalogue is written over one)";
}

}  // namespace

std::string KeptFileProblem(const std::string& path, const std::vector<KeptFile>& kept) {
  for (const KeptFile& file : kept) {
    if (SameHostFile(path, file.path)) return path + " is " + file.name;
  }
  return "";
}

std::string DiskImageProblem(const std::string& path) {
  if (KindOfHostPath(path) != HostPathKind::RegularFile) return "";
  const std::string resolved = ResolvedHostPath(path);
  // Named as any form of the table is, whatever it holds (as --images would take it), or a
  // disk by its content, whatever its name.
  const bool named = ImageFormNamed(path) != nullptr || ImageFormNamed(resolved) != nullptr;
  if (!named && !ReadsAsDisk(resolved)) return "";
  return DiskImageWords(path);
}

std::string OutputGuard::Problem(const std::string& path) const {
  if (std::string problem = KeptFileProblem(path, kept_); !problem.empty()) return problem;
  return DiskImageProblem(path);
}

std::string OutputGuard::ProblemInFolder(const std::string& folder,
                                         const std::function<bool(std::string_view name)>& picks) const {
  if (folder.empty()) return "";
  const std::optional<std::string> resolved = FollowTrustedLinks(folder);
  if (!resolved) return "";  // its files cannot be opened through it either
  DIR* directory = opendir(resolved->c_str());
  if (directory == nullptr) return "";
  struct Identity {
    dev_t device;
    ino_t inode;
    const KeptFile* file;
  };
  std::vector<Identity> kept;
  for (const KeptFile& file : kept_) {
    const std::optional<std::string> target = FollowTrustedLinks(file.path);
    struct stat info {};
    if (target && stat(target->c_str(), &info) == 0) kept.push_back({info.st_dev, info.st_ino, &file});
  }
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  const std::string resolvedPrefix = resolved->back() == '/' ? *resolved : *resolved + "/";
  std::string problem;
  while (const dirent* entry = problem.empty() ? readdir(directory) : nullptr) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !picks(name)) continue;
    const std::string path = prefix + std::string(name);
    const std::string there = resolvedPrefix + std::string(name);
    struct stat info {};
    if (lstat(there.c_str(), &info) != 0) continue;
    // A link may lead anywhere: it gets the whole check. Anything else is where it lies.
    if (S_ISLNK(info.st_mode)) {
      problem = Problem(path);
      continue;
    }
    const auto same = std::ranges::find_if(kept, [&info](const Identity& file) {
      return file.device == info.st_dev && file.inode == info.st_ino;
    });
    if (same != kept.end()) {
      problem = path + " is " + same->file->name;
    } else if (S_ISREG(info.st_mode) && (ImageFormNamed(name) != nullptr || ReadsAsDisk(there))) {
      problem = DiskImageWords(path);
    }
  }
  closedir(directory);
  return problem;
}

bool OutputGuard::Allows(const std::string& path) {
  std::string problem = Problem(path);
  if (problem.empty()) return true;
  if (std::find(refusals_.begin(), refusals_.end(), problem) == refusals_.end())
    refusals_.push_back(std::move(problem));
  return false;
}

}  // namespace tagmora
