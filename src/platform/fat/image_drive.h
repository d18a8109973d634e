#pragma once
// A drive served by a FAT volume: a disk image or a block device, opened afresh (read-only) for
// every search, or once for all the searches of a scan (an opening that failed fails the scan's
// other searches too, untried: an archive that cannot be read is walked once), so a replaced
// image or a swapped diskette shows at the next search or scan.
#include "platform/disk_drive.h"
#include "platform/images/sector_source.h"

namespace tagmora {

class ImageDrive : public DiskDrive {
 public:
  explicit ImageDrive(SectorSourceOpener open) : open_(std::move(open)) {}

  [[nodiscard]] int FindFirst(const SearchPath& path, uint8_t attributes,
                              std::unique_ptr<DiskListing>& listing) override;
  [[nodiscard]] int Volume(VolumeInfo& volume) override;
  [[nodiscard]] int WalkTree(const TreeRequest& request, const TreeVisitor& each,
                             VolumeSurvey& survey) override;
  void BeginScan() override { ++scans_; }
  void EndScan() override;
  std::string Problem(int code) override { return kept_ ? kept_->Problem(code) : ""; }

 private:
  // The disk as this call reads it: the one a scan keeps, or a fresh opening.
  [[nodiscard]] int Source(std::shared_ptr<SectorSource>& source);

  SectorSourceOpener open_;
  int scans_ = 0;
  std::shared_ptr<SectorSource> kept_;  // during a scan, once it has opened the disk
  int keptError_ = 0;                   // during a scan, the error its opening failed with
};

}  // namespace tagmora
