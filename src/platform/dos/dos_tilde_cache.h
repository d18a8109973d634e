#pragma once
// The names a directory's aliases must avoid (see ShortNameTable), kept for the last few
// directories searched, so that listing a directory again does not read all of it once more.
// A kept set is handed out only for the same directory in the same state, and it is kept only
// when it was read well after the directory's last change: file systems with coarse times (a
// FAT diskette counts in steps of two seconds) give a change made soon after another the same
// stamp, and such a change must never go unseen.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/drive.h"

namespace tagmora {

class TildeNameCache {
 public:
  static constexpr size_t kDirectories = 4;     // the sets kept at most, one per directory
  static constexpr int64_t kSettleSeconds = 3;  // more than the coarsest time step

  // The set kept for the directory when `current` shows it in the state the set was read in,
  // else null (and a set kept for an earlier state is dropped).
  std::shared_ptr<const NameSet> Find(char drive, const std::string& hostPath, const DirectoryStamp& current);
  // Keeps `names`, read from the directory after `stamp` was taken, in place of any set kept
  // for it; kept only when the stamp was read at least kSettleSeconds after the directory's
  // last change. The least recently used set goes when there are too many.
  void Keep(char drive, const std::string& hostPath, const DirectoryStamp& stamp,
            std::shared_ptr<const NameSet> names);

 private:
  struct Kept {
    char drive;
    std::string hostPath;
    DirectoryStamp stamp;
    std::shared_ptr<const NameSet> names;
  };

  void Drop(char drive, const std::string& hostPath);

  std::vector<Kept> kept_;  // the most recently used last
};

// A drive as a directory search uses it: the host drive, the letter it answers to, and the
// names its directories' aliases must avoid, kept from earlier searches.
struct DosDrive {
  Drive& host;
  char letter;
  TildeNameCache& tildeNames;
};

}  // namespace tagmora
