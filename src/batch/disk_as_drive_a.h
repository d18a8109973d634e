#pragma once
// One disk of a batch run as drive A: of a search: the host path opened the way the platform
// opens a drive (a folder, a disk image file or a block device), or one image of an archive.
#include <memory>

#include "batch/batch_disk.h"
#include "platform/disk_drive.h"

namespace tagmora {

class DiskAtPath : public DriveLetters {
 public:
  explicit DiskAtPath(const BatchDisk& disk)
      : drive_(disk.image ? OpenArchivedImageAt(disk.path, *disk.image) : OpenDriveAt(disk.path)) {}

  // The disk for A:; no other letter is configured.
  DiskDrive* DriveFor(char letter) override { return letter == 'A' ? drive_.get() : nullptr; }
  // The volume's label and serial number: 0, or a DOS error code.
  [[nodiscard]] int Volume(VolumeInfo& volume) { return drive_->Volume(volume); }
  // The whole tree, as DiskDrive::WalkTree.
  [[nodiscard]] int WalkTree(bool contents, const TreeVisitor& each, VolumeSurvey& survey) {
    return drive_->WalkTree(contents, each, survey);
  }

 private:
  std::unique_ptr<DiskDrive> drive_;
};

}  // namespace tagmora
