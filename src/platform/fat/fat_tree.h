#pragma once
// The whole tree of a FAT volume, walked as DiskDrive::WalkTree says: every directory
// entered once (a directory whose clusters another one holds, a loop, a damaged chain is read
// as far as it goes and counted), VFAT long names joined to their short entries, each file's
// contents read along its chain when asked for, and the volume's bytes digested.
#include "platform/disk_drive.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// Returns 0, kTreeWalkStopped, or the error of ReadFatGeometry (the volume is none this reader takes, or
// cannot be read at all).
[[nodiscard]] int WalkFatTree(SectorSource& source, const TreeRequest& request, const TreeVisitor& each,
                              VolumeSurvey& survey);

}  // namespace tagmora
