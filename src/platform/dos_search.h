#pragma once
// DOS Find First / Find Next Matching File over the configured drives. A spec names a drive,
// a directory path and a mask ("A:\GAMES\*.COM"); the search lists the matching entries of
// that directory in the host's order, with DOS names, attributes, times and sizes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dos_state.h"
#include "platform/dos_tilde_cache.h"
#include "platform/drive.h"
#include "platform/text.h"

namespace tagmora {

struct SearchRecord {
  uint8_t attribute = 0;  // 10h directory, 20h file, plus 01h read-only
  uint32_t time = 0;      // packed DOS date (high word) and time (low word)
  int32_t size = 0;
  Text name;  // the DOS name: upper case, at most 8 + "." + 3 characters
};

class DirectoryListing;

class DirectorySearch {
 public:
  DirectorySearch(DriveLetters& drives, DosState& dos);
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Find First Matching File. Returns 0 or the DOS error code, which it also leaves in
  // dos.dosError (0 on success). Every call starts a fresh listing; what an earlier search
  // learned of a directory is used again only while the host shows it unchanged.
  int FindFirst(std::string_view spec, uint8_t attributes, SearchRecord& record);
  // Find Next Matching File; 18 when no more entries match.
  int FindNext(SearchRecord& record);

 private:
  int Finish(int code);

  DriveLetters& drives_;
  DosState& dos_;
  TildeNameCache tildeNames_;
  std::unique_ptr<DirectoryListing> listing_;
};

}  // namespace tagmora
