#pragma once
// What keeps a host path from being read as a disk, in the words a user of a shell knows.
#include <string>

namespace tagmora {

// Why the path cannot be opened as a disk: "no such file", "permission denied", "no disk in
// the drive" (a block device without its medium), "not a disk image, device or folder" (a
// FIFO, a socket, a character device); "" when it is a folder, regular file or block device
// that this user may open. Links are followed.
std::string DiskPathProblem(const std::string& path);

// What the disk's file holds that makes `code` (the error of reading it) what it is, in words:
// for kUnknownMedia, "not a disk image" for a file that is in no image format and holds no disk
// either (too short for a boot sector, or text); "" for any other file or code. (What a disk
// read from an image tells of its errors, a flux image's, comes with the reading:
// DiskDrive::Problem.)
std::string DiskContentProblem(const std::string& path, int code);

}  // namespace tagmora
