#pragma once
// One disk of a batch run: a host path (a folder, a disk image file, a floppy device), or one of
// the images of an archive there.
#include <optional>
#include <string>

#include "platform/disk_drive.h"

namespace tagmora {

struct BatchDisk {
  BatchDisk(std::string hostPath) : path(std::move(hostPath)) {}  // NOLINT: a path is a disk
  BatchDisk(std::string hostPath, ArchivedImage archived)
      : path(std::move(hostPath)), image(std::move(archived)) {}

  // How the console and the catalogue name it: the path, and for an archive's image the path, a
  // colon and its name in the archive ("box.zip:DISK2.IMA").
  std::string Name() const { return image ? path + ":" + image->name : path; }

  std::string path;
  std::optional<ArchivedImage> image;
};

}  // namespace tagmora
