// OpenDriveAt: a host path served as a folder drive or as a FAT drive, whichever it is when a
// search comes; and the drives of the images inside an archive.
#include <sys/stat.h>

#include "platform/disk_drive.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/image_drive.h"
#include "platform/host/folder_drive.h"
#include "platform/host/host_drive.h"

namespace tagmora {
namespace {

class HostPathDrive : public DiskDrive {
 public:
  explicit HostPathDrive(const std::string& hostPath)
      : hostPath_(hostPath),
        folder_(hostPath),
        folderDrive_(folder_),
        imageDrive_([this](std::unique_ptr<SectorSource>& source) {
          return OpenDiskImage(hostPath_, nullptr, source);
        }) {}
  HostPathDrive(const HostPathDrive&) = delete;
  HostPathDrive& operator=(const HostPathDrive&) = delete;

  int FindFirst(const SearchPath& path, uint8_t attributes, std::unique_ptr<DiskListing>& listing) override {
    return Current().FindFirst(path, attributes, listing);
  }
  int Volume(VolumeInfo& volume) override { return Current().Volume(volume); }
  int WalkTree(bool contents, const TreeVisitor& each, VolumeSurvey& survey) override {
    return Current().WalkTree(contents, each, survey);
  }
  void BeginScan() override { imageDrive_.BeginScan(); }
  void EndScan() override { imageDrive_.EndScan(); }

 private:
  // An image file or a block device is a FAT volume; anything else is served as a folder, which
  // answers "drive not ready" when it is no folder either.
  DiskDrive& Current() {
    struct stat info {};
    const bool volume =
        stat(hostPath_.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
    return volume ? static_cast<DiskDrive&>(imageDrive_) : folderDrive_;
  }

  std::string hostPath_;
  HostDrive folder_;
  FolderDrive folderDrive_;
  ImageDrive imageDrive_;
};

}  // namespace

std::unique_ptr<DiskDrive> OpenDriveAt(const std::string& hostPath) {
  return std::make_unique<HostPathDrive>(hostPath);
}

int ListArchivedImages(const std::string& hostPath, std::vector<ArchivedImage>& images) {
  return ListImagesInArchive(hostPath, images);
}

std::unique_ptr<DiskDrive> OpenArchivedImageAt(const std::string& hostPath, const ArchivedImage& image) {
  return std::make_unique<ImageDrive>([hostPath, image](std::unique_ptr<SectorSource>& source) {
    return OpenDiskImage(hostPath, &image, source);
  });
}

}  // namespace tagmora
