#pragma once
// One directory listing in DOS terms: the entries of a host directory with their DOS names,
// filtered by mask and search attributes. One pass over the host directory learns every DOS
// name; matching entries are kept a few dozen at a time and looked at (stat) only when the
// search asks for them, so a folder of any size costs one read of its names and little more
// memory than its DOS names. Only a search that goes past the first few dozen entries reads
// the directory again.
#include <cstdint>
#include <deque>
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

// The host name of the entry whose DOS name is `dosName`. Returns 0, 3 when there is none,
// or the listing's error.
int FindHostName(Drive& drive, const std::string& hostPath, const Text& dosName, std::string& hostName);

class DirectoryListing {
 public:
  DirectoryListing(Drive& drive, HostDirectory directory, std::string_view mask, uint8_t attributes);
  // Reads the directory's names. Returns 0 or the listing's DOS error.
  int Open();
  // The next matching entry: 0, 18 after the last one, or the DOS error of a failed read.
  int Next(SearchRecord& record);

 private:
  struct Candidate {
    std::string hostName;
    Text dosName;  // empty until the directory's aliases are handed out
    size_t aliasIndex = 0;
  };
  // Keeps the name when it may be listed; returns false once the read-ahead is full.
  bool Offer(std::string_view hostName, Text dosName, size_t aliasIndex);
  int Refill();

  Drive& drive_;
  HostDirectory directory_;
  DosMask mask_;
  uint8_t attributes_;
  ShortNameTable names_;
  int dotEntriesLeft_;  // "." and ".." still to come (subdirectories only)
  std::deque<Candidate> pending_;
  size_t resumeAt_ = 0;  // host listing position where the next refill goes on
  bool complete_ = false;
};

}  // namespace tagmora
