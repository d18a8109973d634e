#pragma once
// Host files and streams as a run without the screen meets them: the files of a folder, the start
// of a small file, and whether the standard error stream is a terminal.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tagmora {

// The names of the regular files of a folder (links followed; names that begin with "." left out),
// in natural order (disk2 before disk10). Returns 0 or a DOS error code (kPathNotFound: no such
// folder, kAccessDenied).
[[nodiscard]] int ListFolderFiles(const std::string& folder, std::vector<std::string>& names);

// Reads up to `size` bytes from the start of a regular file, read-only. Returns 0 (with `got` bytes
// read) or a DOS error code (kFileNotFound, kAccessDenied: not a regular file or denied).
[[nodiscard]] int ReadFileStart(const std::string& path, void* buffer, size_t size, size_t& got);

// How reading a whole file went.
enum class WholeFile : uint8_t { Read, Missing, NotRegularFile, TooLarge, Unreadable };

// Reads the whole of a regular file of at most `limit` bytes, read-only, handing it to `take` in
// pieces of at most 64 KiB as they are read (a file that grows past the limit while it is read
// ends with TooLarge after the pieces within it). Anything else (a FIFO, a device such as
// /dev/zero, a folder) is refused unread, and a FIFO put in the file's place never holds the
// program.
[[nodiscard]] WholeFile ReadFileInPieces(const std::string& path, size_t limit,
                                         const std::function<void(std::string_view piece)>& take);
// The same into `bytes`, which is left empty when the file is not read whole. May throw
// std::bad_alloc.
[[nodiscard]] WholeFile ReadWholeFile(const std::string& path, size_t limit, std::string& bytes);

// Makes the folder `path` and the missing folders above it, each readable by its owner alone (a
// folder of the user's own data). Returns 0 (also when it is there) or a DOS error code (5 access
// denied, 3 a part of the path that is no folder).
[[nodiscard]] int MakeFolders(const std::string& path);

// True when the process's standard error stream is a terminal.
bool StandardErrorIsTerminal();

// The name of the locale the environment asks for (LC_ALL, else LC_CTYPE, else LANG; empty for
// none), as far as the character set goes.
std::string LocaleAskedFor();

// Whether what the standard streams carry is read as UTF-8: the locale the environment asks for
// has UTF-8 for its character set, or it names a UTF-8 locale this system lacks (whose terminal
// shows UTF-8 all the same). False in the C locale and any other. The process's own locale is
// left as it is.
bool StreamsTakeUtf8();

// Whether a locale's name says UTF-8 ("C.UTF-8", "de_DE.utf8"), in any case.
bool NamesUtf8(std::string name);

}  // namespace tagmora
