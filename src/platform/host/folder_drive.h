#pragma once
// A drive served by a host folder: its names become DOS names by the host-name rules (upper
// case, aliases, the names aliases must avoid kept from earlier searches).
#include "platform/disk_drive.h"
#include "platform/dos/dos_tilde_cache.h"
#include "platform/drive.h"

namespace tagmora {

class FolderDrive : public DiskDrive {
 public:
  explicit FolderDrive(Drive& host) : host_(host) {}

  [[nodiscard]] int FindFirst(const SearchPath& path, uint8_t attributes,
                              std::unique_ptr<DiskListing>& listing) override;
  // A folder has no label and no serial number: 0 while the folder can be read, else
  // kDriveNotReady.
  [[nodiscard]] int Volume(VolumeInfo& volume) override;
  [[nodiscard]] int WalkTree(const TreeRequest& request, const TreeVisitor& each,
                             VolumeSurvey& survey) override;

 private:
  Drive& host_;
  TildeNameCache tildeNames_;
};

}  // namespace tagmora
