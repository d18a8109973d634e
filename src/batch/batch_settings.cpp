#include "batch/batch_settings.h"

#include "platform/host_io.h"
#include "platform/host_path.h"
#include "setup/settings_file.h"
#include "setup/settings_record.h"
#include "tui/dos_error.h"

namespace tagmora {

std::string LoadBatchSettings(const BatchOptions& options, Settings& settings) {
  settings = Settings{};
  const std::string path = options.settingsPath.value_or(kSettingsFileName);
  const HostPathKind kind = KindOfHostPath(path);
  // As at start-up: no settings file is the defaults; only a file named on purpose must be there.
  if (options.settingsPath || kind == HostPathKind::RegularFile) {
    SettingsRecord record{};
    size_t got = 0;
    if (const int code = ReadFileStart(path, record.data(), record.size(), got); code != 0) {
      return path + ": " + DosErrorMessage(code, settings.fileMask, "", "");
    }
    if (got < record.size()) {
      return path + ": not a settings file (" + std::to_string(got) + " bytes, not " +
             std::to_string(record.size()) + ")";
    }
    settings = DecodeSettings(record, settings);
  }
  if (options.sheet && *options.sheet != settings.diskSize) SwitchSheet(settings);
  const int positions = PositionCount(settings.diskSize);
  if (options.start > positions) {
    return "--start " + std::to_string(options.start) + " is past the last of the sheet's " +
           std::to_string(positions) + " positions";
  }
  return "";
}

}  // namespace tagmora
