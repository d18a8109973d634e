#pragma once
// Host files and streams as a run without the screen meets them: the files of a folder, the start
// of a small file, and whether the standard error stream is a terminal.
#include <cstddef>
#include <string>
#include <vector>

namespace tagmora {

// The names of the regular files of a folder (links followed; names that begin with "." left
// out), in byte order. Returns 0 or a DOS error code (3 no such folder, 5 access denied).
[[nodiscard]] int ListFolderFiles(const std::string& folder, std::vector<std::string>& names);

// Reads up to `size` bytes from the start of a regular file, read-only. Returns 0 (with `got`
// bytes read) or a DOS error code (2 no such file, 5 not a regular file or denied).
[[nodiscard]] int ReadFileStart(const std::string& path, void* buffer, size_t size, size_t& got);

// True when the process's standard error stream is a terminal.
bool StandardErrorIsTerminal();

}  // namespace tagmora
