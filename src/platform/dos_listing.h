#pragma once
// One directory listing in DOS terms: the entries of a host directory with their DOS names,
// filtered by mask and search attributes. The host directory is read as the search goes on,
// and only as far as the entries asked for: each host name gets its DOS name when it is read,
// and a matching entry is looked at (stat) only when it is the one to report. A directory of
// valid short names is never read past the last entry reported; the first alias costs one
// extra read of the whole directory's names (see ShortNameTable).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos_mask.h"
#include "platform/dos_name.h"
#include "platform/dos_path.h"
#include "platform/dos_search.h"
#include "platform/drive.h"

namespace tagmora {

// Search attribute and entry attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// The names a directory's aliases must avoid, read from the drive.
ShortNameTable::TildeNameSource TildeNamesOf(Drive& drive, const std::string& hostPath);

// The host name of the entry whose DOS name is `dosName`, reading the directory no further
// than that entry. Returns 0, 3 when there is none, or the drive's error.
int FindHostName(Drive& drive, const std::string& hostPath, const Text& dosName, std::string& hostName);

class DirectoryListing {
 public:
  DirectoryListing(Drive& drive, HostDirectory directory, std::string_view mask, uint8_t attributes);
  // Starts reading the directory. Returns 0 or the drive's DOS error.
  int Open();
  // The next matching entry: 0, 18 after the last one, or the DOS error of a failed read.
  int Next(SearchRecord& record);

 private:
  Drive& drive_;
  HostDirectory directory_;
  DosMask mask_;
  uint8_t attributes_;
  ShortNameTable names_;
  int dotEntriesLeft_;                  // "." and ".." still to come (subdirectories only)
  std::unique_ptr<NameReader> reader_;  // null once the listing has ended
};

}  // namespace tagmora
