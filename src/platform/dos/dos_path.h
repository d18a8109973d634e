#pragma once
// Paths of a directory search: "A:\GAMES\*.COM" split into drive, directories and mask, and
// the directories found on the drive by their DOS names. No path leaves the drive's folder:
// only names the drive lists are ever followed, and ".." stops at the root.
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/dos/dos_tilde_cache.h"
#include "platform/drive.h"
#include "platform/text.h"

namespace tagmora {

// Splits a spec. Returns 0, kInvalidDrive when it names no drive, or kPathNotFound when a directory
// part is one DOS would not accept (wildcards, characters DOS forbids, an empty part, ".." above
// the root). Directory names longer than 8.3 are cut as DOS cuts them.
[[nodiscard]] int ParseSearchSpec(std::string_view spec, SearchPath& path);

// A directory of a drive, as the host knows it.
struct HostDirectory {
  std::string hostPath;  // host names joined with "/", empty for the root
  bool isRoot = true;
  HostEntry entry;  // the directory's own entry; unset for the root
};

// Finds `directories` on the drive, each level matched case-insensitively against the DOS names
// (aliases included) of the level above. Returns 0, kPathNotFound when a level is missing or not a
// directory, or the drive's listing error (kDriveNotReady, kAccessDenied, kGeneralFailure).
[[nodiscard]] int ResolveDirectory(const DosDrive& drive, const std::vector<Text>& directories,
                                   HostDirectory& found);

}  // namespace tagmora
