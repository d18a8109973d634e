#pragma once
// The whole tree of a folder drive, walked as DiskDrive::WalkTree says, by the host-name rules:
// the DOS names a search reports (aliases included), hidden entries (names that begin with ".")
// with their hidden bit, links followed inside the folder, and each host directory entered once
// however many links lead to it.
#include "platform/disk_drive.h"
#include "platform/dos/dos_tilde_cache.h"

namespace tagmora {

// Returns 0, kTreeWalkStopped, or the error of listing the folder itself (kDriveNotReady when it is not
// there).
[[nodiscard]] int WalkFolderTree(const DosDrive& drive, const TreeRequest& request, const TreeVisitor& each,
                                 VolumeSurvey& survey);

}  // namespace tagmora
