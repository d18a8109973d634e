#include "batch/problem_words.h"

#include "platform/dos_errors.h"
#include "platform/host/disk_path.h"
#include "platform/host/output_guard.h"

namespace tagmora {
namespace {

struct CodeWords {
  int code;
  const char* words;
};

constexpr CodeWords kCodeWords[] = {
    {kFileNotFound, "no such file"},
    {kPathNotFound, "no such folder"},
    {kTooManyOpenFiles, "too many open files"},
    {kAccessDenied, "permission denied"},
    {kOutOfMemory, "out of memory"},
    {kDiskReadError, "read error"},
    {kDiskWriteError, "write error (the disk may be full)"},
    {kWriteProtected, "read-only file system"},
    {kDriveNotReady, "not ready: no disk in the drive"},
    {kDataError, "data error: a sector did not read back intact (a worn or damaged disk)"},
    {kUnknownMedia, "not a FAT disk"},
    {kSectorNotFound, "sector not found (the image ends too early or holds no data for the sector)"},
    {kPaperOut, "out of paper"},
    {kDeviceNotReady, "not ready"},
    {kGeneralFailure, "disk error: a read failed or the directory is damaged"},
};

// The codes a path that cannot be opened at all ends a search with.
bool PathLevel(int code) {
  return code == kDriveNotReady || code == kAccessDenied || code == kFileNotFound || code == kPathNotFound;
}

}  // namespace

std::string ProblemWords(int code, std::string_view fileMask) {
  if (code == kNoMoreFiles) return "no file matches the mask " + std::string(fileMask);
  for (const CodeWords& entry : kCodeWords) {
    if (entry.code == code) return entry.words;
  }
  return "DOS error " + std::to_string(code);
}

std::string DiskProblem(const std::string& path, int code, std::string_view fileMask) {
  if (PathLevel(code)) {
    if (std::string problem = DiskPathProblem(path); !problem.empty()) return problem;
  }
  if (code == kUnknownMedia || code == kSectorNotFound) {
    if (std::string problem = DiskContentProblem(path, code); !problem.empty()) return problem;
  }
  return ProblemWords(code, fileMask);
}

std::string OutputProblem(const std::string& name, int code, const OutputGuard* guard) {
  if (code == kAccessDenied && guard != nullptr) {
    if (const std::vector<std::string> refusals = guard->Refusals(); !refusals.empty())
      return name + ": not written: " + refusals.back();
  }
  return name + ": " + ProblemWords(code, "");
}

}  // namespace tagmora
