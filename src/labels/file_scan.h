#pragma once
// The search behind a label fill, without the screen: builds the search path from the settings,
// reads up to 45 matching entries in the directory's own order and sorts them by name. The
// interactive scan and batch mode both fill their file lists through it.
#include "model/file_list.h"
#include "model/settings.h"
#include "platform/dos/dos_search.h"
#include "platform/dos_state.h"
#include "platform/text.h"

namespace tagmora {

// True when a's name sorts before b's: bytes compared as unsigned values, a prefix first.
bool NameLess(const FileEntry& a, const FileEntry& b);

// How a search counts the matching entries past the 45 it lists.
enum class PastList {
  // Every one: the directory is read to its end, and one that cannot be read there fails the
  // search, so a count is exact or there is no list.
  Exact,
  // kNamesCountedMost names in all at the most, the list as a search that read no further than
  // the 46th name gives it: whether it succeeds, what it holds and the DOS error left pending.
  // A read past the 46th name that fails ends the count, not the search; that and a directory
  // past the most leave the count open (FileList::pastListOpen).
  Bounded,
};

// What one search found besides the list.
struct FileScanOutcome {
  // 0, or the DOS error that ended the search (also left pending in dos.dosError): that of the
  // Find First, or of a Find Next that failed other than at the directory's end (a damaged
  // directory). The list is then empty: a directory read only in part is no result.
  int error = 0;
  // Only "." and ".." matched: the list was emptied, the search still counts as successful.
  bool onlyDotEntries = false;
};

class FileScan {
 public:
  // scanDirectoryPart receives the directory part of scanBase at every search.
  FileScan(DirectorySearch& search, DosState& dos, const Settings& settings, FileList& files,
           Text& scanDirectoryPart);

  // BuildSearchSpec, FindFiles, then entriesAllocated; a list of only "." and ".." is released
  // and emptied, any other list sorted. The entries past the 45 listed are counted into the
  // list's pastList as `past` says.
  FileScanOutcome Scan(PastList past);

  // The steps of Scan.
  void BuildSearchSpec();
  void SortFileList();

  // The drive, directory and mask of the last search, at most kSearchSpecMax characters.
  const Text& SearchSpec() const { return searchSpec_; }

 private:
  // Returns 0 or the DOS error of the search; only "no more files" ends the list quietly.
  [[nodiscard]] int FindFiles(PastList past);
  // Counts the matching entries from the one in `record` on into pastList. Returns what ended
  // the count: kNoMoreFiles, or the DOS error that fails the search.
  [[nodiscard]] int CountPastList(PastList past, SearchRecord& record);
  void SortRange(int left, int right);

  DirectorySearch& search_;
  DosState& dos_;
  const Settings& settings_;
  FileList& files_;
  Text& scanDirectoryPart_;
  Text searchSpec_;
};

}  // namespace tagmora
