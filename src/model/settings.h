#pragma once
// The user's settings: print position per sheet, file mask, separator, sheet, drive, comment
// option and the directory below the drive root.
#include <cstdint>

#include "model/disk_size.h"
#include "model/file_mask.h"
#include "platform/text.h"

namespace tagmora {

// The separator line is printed with this character.
enum class SeparatorStyle : uint8_t {
  OneSolidLine = 0xC4,
  TwoSolidLines = 0xCD,
  OneDashedLine = 0x2D,
  TwoDashedLines = 0x3D,
  NoSeparationLine = 0x20,
};

constexpr size_t kDriveTextMax = 3;
constexpr size_t kDirectoryPathMax = 40;

struct Settings {
  uint8_t startRow525 = 6;
  uint8_t startRow35 = 14;
  uint8_t leftMargin525 = 3;
  uint8_t leftMargin35 = 3;
  Text fileMask = Text(kEveryFileMask);
  uint8_t separator = static_cast<uint8_t>(SeparatorStyle::OneSolidLine);
  DiskSize diskSize = DiskSize::Size525;
  Text driveText = "A:\\";
  Text scanBase = "A:\\";
  bool addComment = false;
  Text directoryPath;  // not persisted; no trailing backslash

  bool operator==(const Settings&) const = default;
};

// The start rows and left margins the margins dialog offers.
inline constexpr int kMarginLowest = 1;
inline constexpr int kMarginHighest = 15;

// The start row and left margin of the sheet in force.
inline int StartRow(const Settings& s) {
  return s.diskSize == DiskSize::Size525 ? s.startRow525 : s.startRow35;
}
inline int LeftMargin(const Settings& s) {
  return s.diskSize == DiskSize::Size525 ? s.leftMargin525 : s.leftMargin35;
}
inline void SetMargins(Settings& s, int startRow, int leftMargin) {
  (s.diskSize == DiskSize::Size525 ? s.startRow525 : s.startRow35) = static_cast<uint8_t>(startRow);
  (s.diskSize == DiskSize::Size525 ? s.leftMargin525 : s.leftMargin35) = static_cast<uint8_t>(leftMargin);
}

// Switches to the other sheet as F5 does: the new sheet's start row goes back to its default.
inline void SwitchSheet(Settings& settings) {
  const Settings defaults;
  if (settings.diskSize == DiskSize::Size525) {
    settings.diskSize = DiskSize::Size35;
    settings.startRow35 = defaults.startRow35;
  } else {
    settings.diskSize = DiskSize::Size525;
    settings.startRow525 = defaults.startRow525;
  }
}

}  // namespace tagmora
