#pragma once
// One disk argument of a batch run: a host path (a folder, a disk image file, a floppy device,
// an archive, which is a disk for each image it holds, or "ARCHIVE:NAME", one image of one).
#include <string>

namespace tagmora {

struct BatchDisk {
  BatchDisk(std::string hostPath) : path(std::move(hostPath)) {}  // NOLINT: a path is a disk

  std::string path;
};

}  // namespace tagmora
