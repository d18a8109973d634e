#pragma once
// DOS Find First / Find Next Matching File over the configured drives. A spec names a drive,
// a directory path and a mask ("A:\GAMES\*.COM"); the search lists the matching entries of
// that directory in the drive's own order, with DOS names, attributes, times and sizes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/disk_drive.h"
#include "platform/dos_state.h"

namespace tagmora {

class DirectorySearch {
 public:
  DirectorySearch(DriveLetters& drives, DosState& dos);
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Find First Matching File. Returns 0 or the DOS error code, which it also leaves in
  // dos.dosError (0 on success). Every call starts a fresh listing (see DiskDrive::FindFirst).
  [[nodiscard]] int FindFirst(std::string_view spec, uint8_t attributes, SearchRecord& record);
  // Find Next Matching File; kNoMoreFiles when no more entries match.
  [[nodiscard]] int FindNext(SearchRecord& record);

 private:
  [[nodiscard]] int Finish(int code);

  friend class DiskScan;
  DriveLetters& drives_;
  DosState& dos_;
  std::unique_ptr<DiskListing> listing_;
};

// While it lives, the searches of one scan share one opening of each drive's disk (see
// DiskDrive::BeginScan), the disks of drives A: and B: alike.
class DiskScan {
 public:
  explicit DiskScan(DirectorySearch& search);
  ~DiskScan();
  DiskScan(const DiskScan&) = delete;
  DiskScan& operator=(const DiskScan&) = delete;

 private:
  DiskDrive* drives_[2];
};

}  // namespace tagmora
