#include "batch/batch_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "batch/problem_words.h"
#include "model/settings_record.h"
#include "platform/host/host_io.h"
#include "platform/host/host_path.h"
#include "setup/settings_file.h"

namespace tagmora {

std::string LoadBatchSettings(const BatchOptions& options, Settings& settings) {
  settings = Settings{};
  const std::string path = options.settingsPath.value_or(kSettingsFileName);
  const HostPathKind kind = KindOfHostPath(path);
  // As at start-up: no settings file is the defaults; only a file named on purpose must be there.
  if (options.settingsPath || kind == HostPathKind::RegularFile) {
    // One byte more than the record, to tell a longer file.
    std::array<uint8_t, kSettingsRecordSize + 1> bytes{};
    size_t got = 0;
    if (const int code = ReadFileStart(path, bytes.data(), bytes.size(), got); code != 0) {
      const bool file = kind == HostPathKind::RegularFile || kind == HostPathKind::Missing;
      return path + ": " + (file ? ProblemWords(code, settings.fileMask) : "not a regular file");
    }
    if (got != kSettingsRecordSize) {
      return path + ": not a settings file (" + (got > kSettingsRecordSize ? "more than " : "") +
             std::to_string(std::min(got, kSettingsRecordSize)) + " bytes, not " +
             std::to_string(kSettingsRecordSize) + ")";
    }
    SettingsRecord record{};
    std::copy_n(bytes.begin(), record.size(), record.begin());
    const std::optional<Settings> loaded = DecodeSettings(record, settings);
    if (!loaded) return path + ": not a settings file (a value no setup dialog gives)";
    settings = *loaded;
  }
  if (options.sheet && *options.sheet != settings.diskSize) SwitchSheet(settings);
  SetMargins(settings, options.startRow.value_or(StartRow(settings)),
             options.leftMargin.value_or(LeftMargin(settings)));
  return "";
}

std::string StartProblem(const BatchOptions& options, const Settings& settings) {
  const int positions = PositionCount(settings.diskSize);
  if (options.start <= positions) return "";
  return "--start " + std::to_string(options.start) + " is past the last of the sheet's " +
         std::to_string(positions) + " positions";
}

}  // namespace tagmora
