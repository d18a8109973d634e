#include "platform/host/folder_drive.h"

#include "platform/dos/dos_listing.h"
#include "platform/dos_errors.h"
#include "platform/host/folder_tree.h"

namespace tagmora {

int FolderDrive::FindFirst(const SearchPath& path, uint8_t attributes,
                           std::unique_ptr<DiskListing>& listing) {
  const DosDrive drive{host_, path.drive, tildeNames_};
  HostDirectory directory;
  if (const int code = ResolveDirectory(drive, path.directories, directory); code != 0) return code;
  auto found = std::make_unique<DirectoryListing>(drive, std::move(directory), path.mask, attributes);
  if (const int code = found->Open(); code != 0) return code;
  listing = std::move(found);
  return 0;
}

int FolderDrive::Volume(VolumeInfo& volume) {
  volume = VolumeInfo();
  std::unique_ptr<NameReader> reader;
  return host_.OpenDirectory("", reader) == kDriveNotReady ? kDriveNotReady : 0;
}

int FolderDrive::WalkTree(const TreeRequest& request, const TreeVisitor& each, VolumeSurvey& survey) {
  // The name cache is this drive's own: the letter only keys it.
  const DosDrive drive{host_, 'A', tildeNames_};
  return WalkFolderTree(drive, request, each, survey);
}

}  // namespace tagmora
