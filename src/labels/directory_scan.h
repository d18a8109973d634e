#pragma once
// The directory scan of a label fill: the search of file_scan.h under a blinking notice, with
// its failures shown on the screen.
#include "labels/file_scan.h"
#include "model/file_list.h"
#include "model/flags.h"
#include "model/settings.h"
#include "platform/dos/dos_search.h"
#include "platform/dos_state.h"
#include "platform/text.h"
#include "screen/screen.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class DirectoryScan {
 public:
  // scanDirectoryPart receives the directory part of scanBase at every scan.
  DirectoryScan(const UiContext& ui, DirectorySearch& search, const Settings& settings, FileList& files,
                Text& scanDirectoryPart);

  // Fills the file list and the search spec under a blinking notice and sets entriesAllocated;
  // returns whether the search succeeded. A failed search (one that finds nothing to list, or a
  // directory that cannot be read to its end) is shown, ends with an empty list and leaves
  // flags.errorReported set; a successful one leaves errorReported clear. A subdirectory in
  // which only "." and ".." match is reported as having no files and ends with an empty list.
  bool ScanDirectory();

  // Steps of the search, for the tests.
  void BuildSearchSpec() { search_.BuildSearchSpec(); }
  void SortFileList() { search_.SortFileList(); }

  // The drive, directory and mask of the last scan, at most kSearchSpecMax characters.
  const Text& SearchSpec() const { return search_.SearchSpec(); }

 private:
  Screen& screen_;
  Toolkit& toolkit_;
  DosErrorReporter& errors_;
  Flags& flags_;
  const Settings& settings_;
  FileScan search_;
  ScreenSave save_;
};

}  // namespace tagmora
