#pragma once
// Batch mode has no drive A: and no message box: what went wrong with a disk or an output is
// said in the words of a shell ("no such file", "not a FAT disk"), after the host path it
// happened to, never in the interactive program's DOS messages.
#include <string>
#include <string_view>

namespace tagmora {

class OutputGuard;

// The words of a DOS error code of a disk, a folder or an output file.
std::string ProblemWords(int code, std::string_view fileMask);

// What went wrong with the disk at `path`, whose search ended with the DOS error `code`: what
// keeps the path itself from being read (a missing file, a denied one), else the words of the
// code.
std::string DiskProblem(const std::string& path, int code, std::string_view fileMask);

// What went wrong with the output `name`, which failed with the DOS error `code`: "NAME: not
// written: WHY" when it was access denied and `guard` (when given) refused one of its files,
// WHY being its words; else "NAME: " and the words of the code.
std::string OutputProblem(const std::string& name, int code, const OutputGuard* guard);

}  // namespace tagmora
