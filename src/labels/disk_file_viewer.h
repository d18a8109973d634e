#pragma once
// The disk file viewer (F2): scans the current drive, directory and mask and lists as many
// names as a label of the sheet in force can hold, until Escape. Nothing is stored.
#include "labels/directory_scan.h"
#include "model/file_list.h"
#include "model/flags.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class DiskFileViewer {
 public:
  DiskFileViewer(const UiContext& ui, DirectoryScan& scanner, FileList& files, const Settings& settings);

  // A failed scan shows its error and no window. Otherwise the window shows the names until
  // Escape (at once closed again when the list is empty); the entries are released and the
  // screen and text attribute are given back.
  void ViewDiskFiles();

 private:
  void DrawWindow(int shown);
  void ListNames(int shown);
  void WaitForEscape();

  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  DirectoryScan& scanner_;
  FileList& files_;
  const Settings& settings_;
  const Flags& flags_;
  ScreenSave save_ = ScreenSave(2500);
};

}  // namespace tagmora
