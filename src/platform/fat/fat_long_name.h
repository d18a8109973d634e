#pragma once
// VFAT long names: the entries of attribute 0Fh before a short entry, each holding 13 UCS-2
// characters, numbered from the last down to 1 and checked against the short name's checksum.
#include <string>
#include <vector>

#include "platform/fat/fat_directory.h"

namespace tagmora {

class LongNameGatherer {
 public:
  // Takes a long-name entry, in the directory's order.
  void Piece(const DirEntry& entry);
  // The long name the pieces since the last short entry spell for `shortEntry`, in UTF-8: empty
  // when there were none, or they are out of order, incomplete or for another short name (a
  // long name a system without VFAT left behind). Starts afresh for the next.
  std::string NameFor(const DirEntry& shortEntry);

 private:
  std::vector<char16_t> units_;
  int next_ = -1;  // the number the next piece must carry; 0 once all came, -1 none or broken
  uint8_t checksum_ = 0;
};

}  // namespace tagmora
