#pragma once
// A disk of a batch run as drive A: of a search: the drive of a host path, or of an archive's
// image as the archive's walk hands it over.
#include "platform/disk_drive.h"

namespace tagmora {

class DiskAsDriveA : public DriveLetters {
 public:
  explicit DiskAsDriveA(DiskDrive& drive) : drive_(drive) {}

  // The disk for A:; no other letter is configured.
  DiskDrive* DriveFor(char letter) override { return letter == 'A' ? &drive_ : nullptr; }

 private:
  DiskDrive& drive_;
};

}  // namespace tagmora
