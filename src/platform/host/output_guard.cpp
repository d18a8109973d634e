#include "platform/host/output_guard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/fat/disk_image.h"
#include "platform/host/link_policy.h"
#include "platform/image_forms.h"

namespace tagmora {
namespace {

constexpr const char* kNothingOverOne = " (nothing is written over one)";

// The words for a file the program would read as a disk, by its content (`content`) or else by
// its name (`named`); empty for neither.
std::string DiskWords(const std::string& path, DiskContent content, bool named) {
  switch (content) {
    case DiskContent::Disk: return path + " is a disk image" + kNothingOverOne;
    case DiskContent::Archive: return path + " is an archive that may hold disk images" + kNothingOverOne;
    case DiskContent::None: break;
  }
  return named ? path + " is named as a disk image" + kNothingOverOne : "";
}

HostPathKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return HostPathKind::RegularFile;
  if (S_ISDIR(mode)) return HostPathKind::Directory;
  if (S_ISCHR(mode)) return HostPathKind::CharacterDevice;
  if (S_ISFIFO(mode)) return HostPathKind::Fifo;
  return HostPathKind::Other;
}

// The first of `kept` that writing at `path` would write into, or null.
const KeptFile* KeptAt(const std::string& path, const std::vector<KeptFile>& kept) {
  const auto same =
      std::ranges::find_if(kept, [&path](const KeptFile& file) { return SameHostFile(path, file.path); });
  return same != kept.end() ? &*same : nullptr;
}

}  // namespace

std::string KeptFileProblem(const std::string& path, const std::vector<KeptFile>& kept) {
  const KeptFile* file = KeptAt(path, kept);
  return file != nullptr ? path + " is " + KeptFileName(*file) : "";
}

std::string DiskImageProblem(const std::string& path, const std::string& followed) {
  if (KindOfHostPath(followed) != HostPathKind::RegularFile) return "";
  // A disk by its content, whatever its name; or named as any form of the table is, whatever it
  // holds (as --images would take it).
  return DiskWords(path, DiskContentOf(followed),
                   ImageFormNamed(path) != nullptr || ImageFormNamed(followed) != nullptr);
}

std::string DiskImageProblem(const std::string& path) {
  return DiskImageProblem(path, ResolvedHostPath(path));
}

std::string OutputKindProblem(const std::string& path, HostPathKind kind) {
  if (kind == HostPathKind::Directory) return path + " is a folder";
  if (kind == HostPathKind::Other) return path + " is neither a file, a printer device nor a FIFO";
  return "";
}

std::string OutputGuard::Problem(const std::string& path) const {
  return Problem(path, ResolvedHostPath(path));
}

std::string OutputGuard::Problem(const std::string& path, const std::string& followed) const {
  if (const KeptFile* file = KeptAt(followed, kept_)) return path + " is " + KeptFileName(*file);
  return DiskImageProblem(path, followed);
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
      if (problem.empty()) problem = OutputKindProblem(path, KindOfHostPath(path));
      continue;
    }
    const auto same = std::ranges::find_if(kept, [&info](const Identity& file) {
      return file.device == info.st_dev && file.inode == info.st_ino;
    });
    if (same != kept.end()) {
      problem = path + " is " + KeptFileName(*same->file);
    } else if (S_ISREG(info.st_mode)) {
      problem = DiskWords(path, DiskContentOf(there), ImageFormNamed(name) != nullptr);
    } else {
      problem = OutputKindProblem(path, KindOfMode(info.st_mode));
    }
  }
  closedir(directory);
  return problem;
}

bool OutputGuard::Allows(const std::string& path) {
  return Allows(path, ResolvedHostPath(path));
}

bool OutputGuard::Allows(const std::string& path, const std::string& followed) {
  std::string problem = Problem(path, followed);
  const auto earlier = std::ranges::find(refused_, path, &Refused::path);
  if (problem.empty()) {
    if (earlier != refused_.end()) refused_.erase(earlier);
    return true;
  }
  if (earlier != refused_.end()) {
    earlier->words = std::move(problem);
  } else {
    refused_.push_back({path, std::move(problem)});
  }
  return false;
}

std::vector<std::string> OutputGuard::Refusals() const {
  std::vector<std::string> words;
  words.reserve(refused_.size());
  for (const Refused& refusal : refused_) words.push_back(refusal.words);
  return words;
}

}  // namespace tagmora
