#pragma once
// The program object: owns every room and all program-wide state, so a test builds a fresh
// program on a scripted platform in one line and runs it.
#include <cstdint>

#include "help/help_window.h"
#include "labels/directory_scan.h"
#include "labels/disk_file_viewer.h"
#include "labels/label_text_entry.h"
#include "labels/sheet.h"
#include "model/file_list.h"
#include "model/flags.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "model/version.h"
#include "platform/dos/dos_search.h"
#include "platform/dos_state.h"
#include "platform/platform.h"
#include "print/printing.h"
#include "screen/screen.h"
#include "setup/directory_drive.h"
#include "setup/margins_dialog.h"
#include "setup/settings_file.h"
#include "setup/setup_menu.h"
#include "tui/dos_error.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class Program {
 public:
  explicit Program(Platform& platform);

  // Start-up, the outer loop and the exit screen. Returns the exit status (0).
  int Run();

  void StartUp();
  // One run of the command loop: returns after a label fill (Enter) or a confirmed quit.
  void RunCommandLoop();
  void ShowExitScreen();
  void DrawMainPanel();

  // Built in this order: the shared services and the data, the context of the services, then
  // the rooms, which read the context as they are built. The error reporter keeps references
  // into the settings. Rooms keep only references to the data and to one another, so their
  // order among themselves is free.
  Platform& platform;
  DosState dos;
  Flags flags;
  Screen screen;
  Toolkit toolkit;
  LineEditor editor{platform, screen, toolkit};
  Settings settings;
  LabelPage page;
  FileList files;
  // The directory part of scanBase as the last scan split it; the error messages name it.
  Text scanDirectoryPart;
  DosErrorReporter errors{dos, toolkit, flags, settings.fileMask, settings.driveText, scanDirectoryPart};
  UiContext ui{platform, dos, screen, toolkit, editor, errors, flags};

  DirectorySearch search{platform, dos};
  HelpWindow help{ui, settings};
  LabelTextEntry labelText{ui, page, settings};
  DirectoryScan scanner{ui, search, settings, files, scanDirectoryPart};
  DiskFileViewer viewer{ui, scanner, files, settings};
  SettingsFile settingsFile{ui, settings, page};
  // The save area of the Setup dialogs and notices (the menu keeps its own).
  ScreenSave setupSave = ScreenSave(1500);
  MarginsDialog margins{ui, settings, setupSave};
  SetupMenu setup{ui, settings, page, settingsFile, margins, setupSave};
  DirectoryDrive directoryDrive{ui, settings, setupSave};
  Printing printing{ui, page, settings};
  Sheet sheet{ui, page, settings};

  uint8_t floppyCount = 0;
  uint8_t savedTextAttribute = 0x07;

 private:
  uint8_t CountFloppyDrives();
  // The settings file, or the defaults when there is none or it cannot be read; then the sheet
  // the printer's stock is made for, when it is made for one.
  void LoadStartupSettings();
  void RefreshSheet();
  void WriteSizeIndicator();
  void WriteDriveText();
  // Dispatch of one key of the main screen; true when the command loop must return.
  bool Dispatch(uint8_t key);
  bool DispatchExtended(uint8_t scanCode);

 public:
  // The main screen's own commands.
  void AskQuit();
  void AskClearPage();
  void ChangeSize();
  void ChangeDrive();
  void FillLabel();
  void StepPosition(int delta);
};

}  // namespace tagmora
