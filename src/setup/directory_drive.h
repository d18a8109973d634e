#pragma once
// Where the directory scans read: the directory below the drive root (F7) and the floppy drive
// (F8). Neither checks the disk; a path or drive that does not work shows at the next scan.
#include "model/flags.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class DirectoryDrive {
 public:
  DirectoryDrive(const UiContext& ui, Settings& settings, ScreenSave& dialogSave);

  // Edits the directory path (36 characters typed after the drive text). One trailing
  // backslash is dropped when it is stored, after Escape too; Escape otherwise keeps the path.
  void ChangeDirectory();
  // A: becomes B:, anything else A:; the scan base follows. Shows a notice for two seconds;
  // the caller writes the new drive text on the status line.
  void ChangeDrive();

 private:
  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  Flags& flags_;
  Settings& settings_;
  LineEditor& editor_;
  ScreenSave& dialogSave_;
};

}  // namespace tagmora
