#include "platform/dos/dos_search.h"

#include "platform/dos/dos_path.h"
#include "platform/dos_errors.h"

namespace tagmora {
DirectorySearch::DirectorySearch(DriveLetters& drives, DosState& dos) : drives_(drives), dos_(dos) {}
DirectorySearch::~DirectorySearch() = default;

int DirectorySearch::Finish(int code) {
  dos_.dosError = code;
  return code;
}

int DirectorySearch::FindFirst(std::string_view spec, uint8_t attributes, SearchRecord& record) {
  listing_.reset();
  SearchPath path;
  if (const int code = ParseSearchSpec(spec, path); code != 0) return Finish(code);
  DiskDrive* drive = drives_.DriveFor(path.drive);
  if (drive == nullptr) return Finish(kInvalidDrive);
  if (const int code = drive->FindFirst(path, attributes, listing_); code != 0) {
    listing_.reset();
    return Finish(code);
  }
  return FindNext(record);
}

int DirectorySearch::FindNext(SearchRecord& record) {
  if (!listing_) return Finish(kNoMoreFiles);
  return Finish(listing_->Next(record));
}

DiskScan::DiskScan(DirectorySearch& search)
    : drives_{search.drives_.DriveFor('A'), search.drives_.DriveFor('B')} {
  for (DiskDrive* drive : drives_) {
    if (drive != nullptr) drive->BeginScan();
  }
}

DiskScan::~DiskScan() {
  for (DiskDrive* drive : drives_) {
    if (drive != nullptr) drive->EndScan();
  }
}

}  // namespace tagmora
