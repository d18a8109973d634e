#pragma once
// What a host path names, as far as choosing a printer destination needs to know. Every query
// follows the symbolic links link_policy.h allows, and no other.
#include <string>

namespace tagmora {

enum class HostPathKind { Missing, RegularFile, Directory, CharacterDevice, Fifo, Other, UntrustedLink };

// `path` made absolute against the folder `base` (when it is relative) and normalised.
std::string AbsoluteHostPath(const std::string& path, const std::string& base);

// A dangling link is Missing; another user's link in a shared folder is UntrustedLink.
HostPathKind KindOfHostPath(const std::string& path);

// Where the path leads once its trusted links are followed (the path itself when it is none).
std::string ResolvedHostPath(const std::string& path);

// Writing at one path would write into the file at the other: both exist and are one file (the
// same device and inode), or, when one is not there yet, both are the same path once made
// absolute and their links followed. Relative paths are taken from the current directory.
bool SameHostFile(const std::string& a, const std::string& b);

// This user may write the path (an existing file or folder).
bool HostPathWritable(const std::string& path);

// The path is the terminal the program runs in: the device of its standard input, output or
// error, or the controlling terminal (/dev/tty).
bool IsOwnTerminal(const std::string& path);

}  // namespace tagmora
