#pragma once
// The directory scan: reads up to 45 entries of the selected drive and directory that match
// the file mask, in the directory's own order, then sorts them by name.
#include "labels/file_list.h"
#include "platform/dos_search.h"
#include "platform/dos_state.h"
#include "platform/text.h"
#include "screen/screen.h"
#include "setup/settings.h"
#include "tui/dos_error.h"
#include "tui/flags.h"
#include "tui/toolkit.h"

namespace tagmora {

// True when a's name sorts before b's: bytes compared as unsigned values, a prefix first.
bool NameLess(const FileEntry& a, const FileEntry& b);

class DirectoryScan {
 public:
  // scanDirectoryPart receives the directory part of scanBase at every scan.
  DirectoryScan(Screen& screen, Toolkit& toolkit, DirectorySearch& search, DosState& dos,
                DosErrorReporter& errors, Flags& flags, const Settings& settings, FileList& files,
                Text& scanDirectoryPart);

  // Fills the file list and searchSpec under a blinking notice and sets entriesAllocated.
  // A failed search is shown and leaves flags.errorReported set and flags.editConfirmed
  // cleared; a successful one leaves errorReported clear. A subdirectory in which only "."
  // and ".." match is reported as having no files and ends with an empty list.
  void ScanDirectory();

  // The steps of ScanDirectory.
  void BuildSearchSpec();
  void FindFiles();
  void SortFileList();

  // The drive, directory and mask of the last scan, at most kSearchSpecMax characters.
  Text searchSpec;

 private:
  void SortRange(int left, int right);

  Screen& screen_;
  Toolkit& toolkit_;
  DirectorySearch& search_;
  DosState& dos_;
  DosErrorReporter& errors_;
  Flags& flags_;
  const Settings& settings_;
  FileList& files_;
  Text& scanDirectoryPart_;
  ScreenSave save_;
};

}  // namespace tagmora
