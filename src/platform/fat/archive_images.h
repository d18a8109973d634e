#pragma once
// The images inside an archive or compressed stream, each found in one walk through it: every
// image in turn (batch mode's disks), the first in natural order of names (a drive's disk), or
// the one of a name ("ARCHIVE:NAME").
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/disk_drive.h"
#include "platform/images/disk_file.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// One image a walk met: its name, and its disk decoded or why not.
struct WalkedImage {
  std::string name;     // its path in the archive; "" for a compressed stream's one file
  int code = 0;         // 0 with `source`, else the DOS error of unpacking or decoding it
  std::string problem;  // the words for `code`, where its own do not say it all (see ArchivedImage)
  bool nested = false;  // it is an archive or compressed stream itself, not read (kArchiveInArchive)
  std::unique_ptr<SectorSource> source;
};

// Walks the archive in `file` once as `request` asks (see WalkImagesIn in disk_drive.h), handing
// `visit` each image; `visit` returns false to end the walk.
ArchiveWalk WalkImages(DiskFile& file, const ImageWalkRequest& request,
                       const std::function<bool(WalkedImage& image)>& visit);

// What a drive keeps of the archive it serves from one opening to the next.
struct ArchiveMemory {
  // Which image it chose as its first, for as long as the file is the one it was chosen in
  // (`chosenIn`: the file as it was; none, nothing chosen yet); `first` none: it holds no image.
  std::optional<FileStamp> chosenIn;
  std::optional<std::string> first;
};

// How a drive opens an archive's image: what ends a walk through it, and what it keeps of the
// archive (null: nothing; every opening walks it afresh).
struct ArchiveOpening {
  WalkStop stop;
  ArchiveMemory* memory = nullptr;
};

// The image of the archive in `file` to serve as its disk: the one called `name`, or with none
// the first in natural order of names (ties in the archive's order; an archive inside it is no
// image). Returns 0 with its source, or the DOS error: that of the image, of the walk (162 also
// for a walk the stop ended, and for a name not met among the files a walk looks at, at most),
// 157 for an archive without images, 152 when it holds no image `name`.
[[nodiscard]] int OpenArchivedImage(DiskFile& file, const std::string* name, const ArchiveOpening& opening,
                                    std::unique_ptr<SectorSource>& source);

}  // namespace tagmora
