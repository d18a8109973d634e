#include "setup/settings_file.h"

#include <optional>

#include "model/settings_record.h"
#include "platform/dos_errors.h"
#include "setup/timed_notice.h"

namespace tagmora {
namespace {

constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr uint8_t kVolumeAttribute = 0x08;

}  // namespace

SettingsFile::SettingsFile(const UiContext& ui, Settings& settings, LabelPage& page)
    : platform_(ui.platform),
      dos_(ui.dos),
      settings_(settings),
      page_(page),
      flags_(ui.flags),
      errors_(ui.errors),
      toolkit_(ui.toolkit),
      screen_(ui.screen) {}

bool SettingsFile::FindSettingsFile() {
  path_ = platform_.Files().NamedSettingsFile();
  if (path_.empty()) {
    std::string directory = platform_.Files().StartupDirectory();
    if (directory.empty() || directory.back() != '/') directory += '/';
    path_ = directory + kSettingsFileName;
  }
  uint8_t attributes = 0;
  if (platform_.Files().Attributes(path_, attributes) != 0) return false;
  return (attributes & (kDirectoryAttribute | kVolumeAttribute)) == 0;
}

void SettingsFile::Read(int handle, void* buffer, size_t size) {
  if (Pending()) return;
  size_t got = 0;
  const int code = platform_.Files().Read(handle, buffer, size, got);
  Fail(code != 0 ? code : got < size ? kDiskReadError : 0);
}

bool SettingsFile::AtEnd(int handle) {
  uint8_t extra = 0;
  size_t got = 0;
  Fail(platform_.Files().Read(handle, &extra, 1, got));
  return got == 0;
}

void SettingsFile::Write(int handle, const void* buffer, size_t size) {
  if (Pending()) return;
  size_t written = 0;
  const int code = platform_.Files().Write(handle, buffer, size, written);
  Fail(code != 0 ? code : written < size ? kDiskWriteError : 0);
}

void SettingsFile::Close(int handle) {
  // The host handle is released even when an earlier failure is pending; only then is the
  // close's own result of no interest, as the first failure is the one reported.
  if (Pending()) {
    platform_.Files().Discard(handle);
    return;
  }
  Fail(platform_.Files().Close(handle));
}

SettingsLoad SettingsFile::LoadSettings() {
  dos_.dosError = 0;
  int handle = -1;
  if (!Pending()) Fail(platform_.Files().OpenReadWrite(path_, handle));
  if (!errors_.ReportDosError()) {
    SettingsRecord record{};
    Read(handle, record.data(), record.size());
    std::optional<Settings> loaded;
    if (!Pending() && AtEnd(handle)) loaded = DecodeSettings(record, settings_);
    // A file that holds no record the program wrote counts as one that could not be read.
    if (!Pending() && !loaded) Fail(kDiskReadError);
    Close(handle);
    if (errors_.ReportDosError()) {
      ApplyDefaults();
    } else {
      const bool keepCommentOff = page_.hasFilledLabels;
      settings_ = *loaded;
      if (keepCommentOff) settings_.addComment = false;
    }
  }
  page_.currentIndex = static_cast<int8_t>(LastPosition(settings_.diskSize));
  flags_.redrawNeeded = true;
  return flags_.errorReported ? SettingsLoad::Failed : SettingsLoad::Loaded;
}

void SettingsFile::SaveSettings() {
  dos_.dosError = 0;
  int handle = -1;
  if (!Pending()) Fail(platform_.Files().Create(path_, handle));
  if (errors_.ReportDosError()) return;
  const SettingsRecord record = EncodeSettings(settings_);
  Write(handle, record.data(), record.size());
  const bool writeFailed = errors_.ReportDosError();
  if (writeFailed) {
    // A record that was not written whole never replaces the file saved before.
    platform_.Files().Discard(handle);
    return;
  }
  Close(handle);
  errors_.ReportDosError();
}

void SettingsFile::ApplyDefaults() {
  const Text directoryPath = settings_.directoryPath;
  settings_ = Settings{};
  settings_.directoryPath = directoryPath;
  flags_.redrawNeeded = true;
}

void SettingsFile::RestoreDefaults(bool ask) {
  if (!ask) {
    ApplyDefaults();
    return;
  }
  const ColorScheme& colors = toolkit_.Colors();
  if (toolkit_.AskYesNo(8, colors.alertFrame, colors.alertText, "Are you sure about restoring defaults?") !=
      'Y') {
    return;
  }
  ApplyDefaults();
  page_.currentIndex = 0;
  ShowTimedNotice(platform_, screen_, toolkit_, noticeSave_, "Restoring Default Varibles");
}

}  // namespace tagmora
