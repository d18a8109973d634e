// OpenDriveAt: a host path served as a folder drive or as a FAT drive, whichever it is when a
// search comes, or as one image of an archive ("ARCHIVE:NAME").
#include <sys/stat.h>

#include <cerrno>

#include "platform/disk_drive.h"
#include "platform/fat/archive_images.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/image_drive.h"
#include "platform/host/folder_drive.h"
#include "platform/host/host_drive.h"

namespace tagmora {
namespace {

class HostPathDrive : public DiskDrive {
 public:
  HostPathDrive(const std::string& hostPath, WalkStop stop)
      : hostPath_(hostPath),
        folder_(hostPath),
        folderDrive_(folder_),
        imageDrive_([this](std::unique_ptr<SectorSource>& source) {
          return OpenDiskImage(hostPath_, nullptr, source, {stop_, &archiveMemory_});
        }),
        archivedDrive_([this](std::unique_ptr<SectorSource>& source) {
          return OpenDiskImage(archive_, &image_, source, {stop_, &archivedMemory_});
        }),
        stop_(std::move(stop)) {}
  HostPathDrive(const HostPathDrive&) = delete;
  HostPathDrive& operator=(const HostPathDrive&) = delete;

  int FindFirst(const SearchPath& path, uint8_t attributes, std::unique_ptr<DiskListing>& listing) override {
    return Current().FindFirst(path, attributes, listing);
  }
  int Volume(VolumeInfo& volume) override { return Current().Volume(volume); }
  int WalkTree(const TreeRequest& request, const TreeVisitor& each, VolumeSurvey& survey) override {
    return Current().WalkTree(request, each, survey);
  }
  void BeginScan() override {
    imageDrive_.BeginScan();
    archivedDrive_.BeginScan();
  }
  void EndScan() override {
    imageDrive_.EndScan();
    archivedDrive_.EndScan();
  }
  std::string Problem(int code) override { return Current().Problem(code); }

 private:
  // An image file or a block device is a FAT volume, and so is an archive's image named by a
  // path that is no file; anything else is served as a folder, which answers "drive not ready"
  // when it is no folder either.
  DiskDrive& Current() {
    struct stat info {};
    if (stat(hostPath_.c_str(), &info) == 0) {
      const bool volume = S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
      return volume ? static_cast<DiskDrive&>(imageDrive_) : folderDrive_;
    }
    if (SplitArchivedImagePath(hostPath_, archive_, image_)) return archivedDrive_;
    return folderDrive_;
  }

  std::string hostPath_;
  HostDrive folder_;
  FolderDrive folderDrive_;
  ImageDrive imageDrive_;
  std::string archive_;  // of "ARCHIVE:NAME", as the last search found them
  std::string image_;
  ImageDrive archivedDrive_;
  WalkStop stop_;
  ArchiveMemory archiveMemory_;   // of the archive the path holds
  ArchiveMemory archivedMemory_;  // of the archive of "ARCHIVE:NAME"
};

}  // namespace

std::unique_ptr<DiskDrive> OpenDriveAt(const std::string& hostPath, WalkStop stop) {
  return std::make_unique<HostPathDrive>(hostPath, std::move(stop));
}

bool SplitArchivedImagePath(const std::string& hostPath, std::string& archive, std::string& name) {
  struct stat info {};
  // A file of that name, or a link, is itself; so is a path that cannot be looked at.
  if (lstat(hostPath.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) return false;
  for (size_t colon = hostPath.find(':'); colon != std::string::npos; colon = hostPath.find(':', colon + 1)) {
    const std::string before = hostPath.substr(0, colon);
    if (stat(before.c_str(), &info) == 0 && S_ISREG(info.st_mode) && IsArchiveAt(before)) {
      archive = before;
      name = hostPath.substr(colon + 1);
      return true;
    }
  }
  return false;
}

}  // namespace tagmora
