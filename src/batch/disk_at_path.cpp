#include "batch/disk_at_path.h"

#include "platform/host_drive.h"

namespace tagmora {

DiskAtPath::DiskAtPath(const std::string& hostPath) : drive_(std::make_unique<HostDrive>(hostPath)) {}
DiskAtPath::~DiskAtPath() = default;

Drive* DiskAtPath::DriveFor(char letter) {
  return letter == 'A' ? drive_.get() : nullptr;
}

int DiskAtPath::Volume(VolumeInfo& volume) {
  volume = VolumeInfo{};
  return 0;
}

}  // namespace tagmora
