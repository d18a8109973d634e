#pragma once
// A floppy drive as DOS programs see it: Find First / Find Next over its directories and the
// volume's label and serial number. Two kinds sit behind it, a host folder (names made DOS
// names by the host-name rules) and a FAT volume (an image file or a block device, read as DOS
// reads a diskette); nothing above the platform learns which kind it has.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace tagmora {

// A search spec such as "A:\GAMES\*.COM", split.
struct SearchPath {
  char drive = 0;                 // upper-case drive letter
  std::vector<Text> directories;  // DOS names below the root, "." and ".." already resolved
  Text mask;                      // what follows the last backslash
};

// Search attribute and entry attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

struct SearchRecord {
  uint8_t attribute =
      0;              // 01h read-only, 02h hidden, 04h system, 08h volume label, 10h directory, 20h archive
  uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  int32_t size = 0;
  Text name;  // the DOS name, at most 8 + "." + 3 characters of printable code page 437
};

// What a volume says of itself. A folder drive has neither.
struct VolumeInfo {
  Text label;                      // code page 437, trailing blanks dropped; empty when there is none
  std::optional<uint32_t> serial;  // from the extended boot record
};

// The entries of one directory that matched a Find First, handed out one by one as the
// directory is read.
class DiskListing {
 public:
  virtual ~DiskListing() = default;
  // The next matching entry: 0, 18 after the last one, or the DOS error of a failed read.
  [[nodiscard]] virtual int Next(SearchRecord& record) = 0;
};

class DiskDrive {
 public:
  virtual ~DiskDrive() = default;
  // Find First: finds the directory `path` names and starts listing the entries that match its
  // mask and the search attributes the DOS way. Returns 0 with the listing (whose first Next
  // gives the first match, or 18), or a DOS error: 152 drive not ready, 3 path not found,
  // 5 access denied, 157 media type not recognised, 158 sector not found, 162 read failure.
  // The disk is read afresh at every call.
  [[nodiscard]] virtual int FindFirst(const SearchPath& path, uint8_t attributes,
                                      std::unique_ptr<DiskListing>& listing) = 0;
  // The volume's label and serial number, read afresh. Returns 0 (a folder drive: 0 with
  // neither) or the DOS error of reading the disk, as FindFirst.
  [[nodiscard]] virtual int Volume(VolumeInfo& volume) = 0;
};

// The drives of a machine by letter ('A', 'B'), as DOS finds them for a search.
class DriveLetters {
 public:
  virtual ~DriveLetters() = default;
  // nullptr when the letter is not configured.
  virtual DiskDrive* DriveFor(char letter) = 0;
};

// The drive served by a host path: a folder, a disk image file or a block device. What the path
// is gets decided at every search, so a path that appears, vanishes or is replaced later is
// served as it is then; a path that is none of these is a drive not ready (152).
std::unique_ptr<DiskDrive> OpenDriveAt(const std::string& hostPath);

}  // namespace tagmora
