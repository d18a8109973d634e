#pragma once
// What an output may never be written over: the files the program keeps (the disks it reads,
// the settings file, the other output) and any existing file the program would read as a disk,
// judged by its name and by its content.
// Each file an output creates is checked here just before its first byte is written, so a
// link planted after start-up (a proof's later page pointing at a disk, say) is caught too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tagmora {

// A file no output may write into, and the words a refusal names it by.
struct KeptFile {
  std::string path;  // absolute, or from the current directory
  std::string name;  // "the settings file", "the input disk a.img"
};

inline KeptFile SettingsFileKept(std::string path) {
  return {std::move(path), "the settings file"};
}

// "PATH is NAME" for the first of `kept` that writing at `path` would write into (SameHostFile);
// empty for none.
std::string KeptFileProblem(const std::string& path, const std::vector<KeptFile>& kept);

// "PATH is a disk image (...)" when `path` is an existing regular file (its links followed) that
// the program would read as a disk: one named, or whose links lead to a name, as any form of the
// table is (image_forms.h: raw images, image files, archives and compressed streams), or one
// whose content is such a form or a FAT volume (ReadsAsDisk); empty otherwise.
std::string DiskImageProblem(const std::string& path);

class OutputGuard {
 public:
  explicit OutputGuard(std::vector<KeptFile> kept) : kept_(std::move(kept)) {}

  // Why no output may be written at `path`: KeptFileProblem, else DiskImageProblem; empty when
  // it may.
  std::string Problem(const std::string& path) const;
  // Problem of each entry of `folder` (absolute) whose name `picks` takes (a proof's earlier pages), in the
  // folder's order: the first that is not empty, else empty. For a folder of many files: the kept
  // files are looked up once, and an entry that is no link costs a look and its first bytes.
  std::string ProblemInFolder(const std::string& folder,
                              const std::function<bool(std::string_view name)>& picks) const;
  // True when `path` may be written; otherwise false, and the words are kept for Refusals.
  bool Allows(const std::string& path);
  // What Allows refused, in order, each in the words of Problem and each once.
  const std::vector<std::string>& Refusals() const { return refusals_; }
  const std::vector<KeptFile>& Kept() const { return kept_; }

 private:
  std::vector<KeptFile> kept_;
  std::vector<std::string> refusals_;
};

}  // namespace tagmora
