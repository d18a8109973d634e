#include "platform/host/output_guard.h"

#include <algorithm>

#include "platform/fat/disk_image.h"
#include "platform/host/host_path.h"
#include "platform/image_forms.h"

namespace tagmora {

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
  return path + " is a disk image (no print or catalogue is written over one)";
}

std::string OutputGuard::Problem(const std::string& path) const {
  if (std::string problem = KeptFileProblem(path, kept_); !problem.empty()) return problem;
  return DiskImageProblem(path);
}

bool OutputGuard::Allows(const std::string& path) {
  std::string problem = Problem(path);
  if (problem.empty()) return true;
  if (std::find(refusals_.begin(), refusals_.end(), problem) == refusals_.end())
    refusals_.push_back(std::move(problem));
  return false;
}

}  // namespace tagmora
