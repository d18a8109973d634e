#pragma once
// The settings file TAGMORA.DTA in the start-up directory: finding, loading and saving it, and
// the defaults. Every step of a load or save is checked with the DOS error reporter, so a
// failure is shown to the user and left in flags.errorReported.
#include <string>

#include "model/flags.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/dos_state.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

inline constexpr const char* kSettingsFileName = "TAGMORA.DTA";

// How a load of the settings file ended.
enum class SettingsLoad { Loaded, Failed };

class SettingsFile {
 public:
  SettingsFile(const UiContext& ui, Settings& settings, LabelPage& page);

  // Fixes the settings file's path (the file the user named, else TAGMORA.DTA in the start-up
  // directory) and tells whether a file (not a directory) is there. The path stays put when the
  // scanned drive changes.
  bool FindSettingsFile();
  // The full host path of the settings file; the bare name until FindSettingsFile has run.
  const std::string& SettingsFilePath() const { return path_; }

  // Reads the settings from the file. A failure is reported and left in flags.errorReported: a file
  // that cannot be opened leaves the settings as they were; one that cannot be read, or holds
  // anything but one record the program could have written (not 24 bytes, or a value out of the
  // setup dialogs' ranges: see DecodeSettings), is reported as a read error (kDiskReadError) and
  // puts the defaults in force. A file with labels on the page never turns the comment option on.
  // Either way the current position becomes the sheet's last one.
  SettingsLoad LoadSettings();
  // Writes the 24-byte record. The file is replaced as a whole: after a failed write or close
  // the previous file is still there, and the failure is reported.
  void SaveSettings();
  // The defaults, without asking; the page and the directory are left alone.
  void ApplyDefaults();
  // With ask: asks first, and on yes puts the defaults in force, makes the first position
  // current and shows a notice for two seconds. Without ask: ApplyDefaults.
  void RestoreDefaults(bool ask);

 private:
  // DOS file operations: while an I/O result is pending they do nothing; a failure leaves its
  // code pending for the error reporter.
  bool Pending() const { return dos_.ioResult != 0; }
  void Fail(int code) {
    if (code != 0) dos_.ioResult = code;
  }
  void Read(int handle, void* buffer, size_t size);
  // Whether the file has no byte left to read (a failed read leaves its code pending).
  bool AtEnd(int handle);
  void Write(int handle, const void* buffer, size_t size);
  void Close(int handle);

  Platform& platform_;
  DosState& dos_;
  Settings& settings_;
  LabelPage& page_;
  Flags& flags_;
  DosErrorReporter& errors_;
  Toolkit& toolkit_;
  Screen& screen_;
  std::string path_ = kSettingsFileName;
  ScreenSave noticeSave_;
};

}  // namespace tagmora
