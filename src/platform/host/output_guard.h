#pragma once
// What an output may never be written over: the files the program keeps (the disks it reads,
// the settings file, the other output) and any existing file the program would read as a disk,
// judged by its name and by its content.
// Every file an output writes asks the guard (as its OutputCheck) once the file's links are
// followed and again just before the finished file takes its place, so a link planted after
// start-up (a proof's later page pointing at a disk, say) or a disk copied there is caught too.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/host_path.h"
#include "platform/output_check.h"

namespace tagmora {

// A file no output may write into, and the words a refusal names it by.
struct KeptFile {
  std::string path;  // absolute, or from the current directory
  // "the settings file", "the disk of drive A:"; empty for an input disk of that path, whose
  // words are made when a refusal says them (KeptFileName), so that a run of thousands of disks
  // keeps each one's path alone.
  std::string name;
};

inline KeptFile SettingsFileKept(std::string path) {
  return {std::move(path), "the settings file"};
}

// The input disk at `path`, which the run names `named` ("ARCHIVE:NAME" for an image in the
// archive at `path`).
inline KeptFile InputDiskKept(std::string path, const std::string& named) {
  std::string name = named == path ? "" : "the input disk " + named;
  return {std::move(path), std::move(name)};
}

// The words a refusal names `file` by: "the settings file", "the input disk a.img".
inline std::string KeptFileName(const KeptFile& file) {
  return file.name.empty() ? "the input disk " + file.path : file.name;
}

// "PATH is NAME" for the first of `kept` that writing at `path` would write into (SameHostFile);
// empty for none.
std::string KeptFileProblem(const std::string& path, const std::vector<KeptFile>& kept);

// Why no output is written at `path` when `followed` (the file its links lead to) is an existing
// regular file the program would read as a disk: "PATH is a disk image (...)" or "PATH is an
// archive that may hold disk images (...)" by its content (DiskContentOf), else "PATH is named as
// a disk image (...)" when it or `followed` is named as any form of the table is (image_forms.h:
// raw images, image files, archives and compressed streams); empty otherwise.
std::string DiskImageProblem(const std::string& path, const std::string& followed);
// The same, `path`'s links followed here.
std::string DiskImageProblem(const std::string& path);

// "PATH is a folder", or "PATH is neither a file, a printer device nor a FIFO", for an output at
// `path` whose file (its links followed) is of `kind`; empty for a kind an output may be.
std::string OutputKindProblem(const std::string& path, HostPathKind kind);

class OutputGuard : public OutputCheck {
 public:
  explicit OutputGuard(std::vector<KeptFile> kept) : kept_(std::move(kept)) {}

  // Why no output may be written at `path`: KeptFileProblem, else DiskImageProblem; empty when
  // it may.
  std::string Problem(const std::string& path) const;
  // The same, judged at `followed`, the file `path` leads to.
  std::string Problem(const std::string& path, const std::string& followed) const;
  // Problem of each entry of `folder` (absolute) whose name `picks` takes (a proof's later pages),
  // in the folder's order, each also held to the kinds an output may be (OutputKindProblem): the
  // first that is not empty, else empty. For a folder of many files: the kept files are looked up
  // once, and an entry that is no link costs a look and its first bytes.
  std::string ProblemInFolder(const std::string& folder,
                              const std::function<bool(std::string_view name)>& picks) const;
  // True when `path` may be written; otherwise false, and the words are kept for Refusals.
  bool Allows(const std::string& path);
  // The same, judged at `followed` (OutputCheck).
  bool Allows(const std::string& path, const std::string& followed) override;
  // What was refused and has not been written since, in the order first refused, each in the
  // words of Problem.
  std::vector<std::string> Refusals() const;
  const std::vector<KeptFile>& Kept() const { return kept_; }

 private:
  struct Refused {
    std::string path;
    std::string words;
  };

  std::vector<KeptFile> kept_;
  std::vector<Refused> refused_;
};

}  // namespace tagmora
