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
#include "platform/dos_search.h"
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

namespace tagmora {

inline constexpr const char* kVersionText = "3.5";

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

  Platform& platform;
  DosState dos;
  DirectorySearch search{platform, dos};
  Flags flags;
  Screen screen;
  Toolkit toolkit;
  LineEditor editor{platform, screen, toolkit, flags};
  Settings settings;
  HelpWindow help{screen, toolkit, flags, settings};
  LabelPage page;
  FileList files;
  // The directory part of scanBase as the last scan split it; the error messages name it.
  Text scanDirectoryPart;
  DosErrorReporter errors{dos, toolkit, flags, settings.fileMask, settings.driveText, scanDirectoryPart};
  LabelTextEntry labelText{screen, toolkit, editor, page, settings};
  DirectoryScan scanner{screen, toolkit, search, dos, errors, flags, settings, files, scanDirectoryPart};
  DiskFileViewer viewer{platform, screen, toolkit, scanner, files, settings, flags};
  SettingsFile settingsFile{platform, dos, settings, page, flags, errors, toolkit, screen};
  // The save area of the Setup dialogs and notices (the menu keeps its own).
  ScreenSave setupSave = ScreenSave(1500);
  MarginsDialog margins{platform, screen, toolkit, settings, setupSave};
  SetupMenu setup{platform, screen, toolkit, flags, settings, page, settingsFile, margins, editor, setupSave};
  DirectoryDrive directoryDrive{platform, screen, toolkit, flags, settings, editor, setupSave};
  Printing printing{platform, dos, flags, screen, toolkit, errors, page, settings};
  Sheet sheet;

  uint8_t floppyCount = 0;
  uint8_t savedTextAttribute = 0x07;

 private:
  uint8_t CountFloppyDrives();
  // The settings file, or the defaults when there is none or it cannot be read.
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
