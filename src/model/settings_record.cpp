#include "model/settings_record.h"

#include <algorithm>

#include "model/file_mask.h"
#include "platform/text.h"

namespace tagmora {
namespace {

constexpr size_t kMaskOffset = 4;
constexpr size_t kSeparatorOffset = 17;
constexpr size_t kSizeOffset = 18;
constexpr size_t kDriveOffset = 19;
constexpr size_t kCommentOffset = 23;

void PutText(SettingsRecord& record, size_t offset, std::string_view text, size_t maximum) {
  const size_t length = std::min(text.size(), maximum);
  record[offset] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

Text GetText(const SettingsRecord& record, size_t offset, size_t maximum) {
  const size_t length = std::min<size_t>(record[offset], maximum);
  const uint8_t* first = record.data() + offset + 1;
  return Text(first, first + length);
}

// What the margins dialog's scales offer.
bool IsMarginValue(uint8_t value) {
  return value >= kMarginLowest && value <= kMarginHighest;
}

bool IsSeparatorChoice(uint8_t value) {
  constexpr SeparatorStyle kChoices[] = {SeparatorStyle::OneSolidLine, SeparatorStyle::TwoSolidLines,
                                         SeparatorStyle::OneDashedLine, SeparatorStyle::TwoDashedLines,
                                         SeparatorStyle::NoSeparationLine};
  return std::ranges::any_of(kChoices,
                             [value](SeparatorStyle s) { return static_cast<uint8_t>(s) == value; });
}

bool IsFlag(uint8_t value) {
  return value <= 1;
}

bool IsDriveRoot(std::string_view drive) {
  return drive[0] >= 'A' && drive[0] <= 'Z' && drive.substr(1) == ":\\";
}

bool IsSound(const SettingsRecord& record) {
  for (size_t i = 0; i < 4; ++i) {
    if (!IsMarginValue(record[i])) return false;
  }
  if (record[kMaskOffset] > kFileMaskMax || !IsStoredMask(GetText(record, kMaskOffset, kFileMaskMax)))
    return false;
  if (record[kDriveOffset] != kDriveTextMax || !IsDriveRoot(GetText(record, kDriveOffset, kDriveTextMax))) {
    return false;
  }
  return IsSeparatorChoice(record[kSeparatorOffset]) && IsFlag(record[kSizeOffset]) &&
         IsFlag(record[kCommentOffset]);
}

}  // namespace

SettingsRecord EncodeSettings(const Settings& settings) {
  SettingsRecord record{};
  record[0] = settings.leftMargin525;
  record[1] = settings.leftMargin35;
  record[2] = settings.startRow525;
  record[3] = settings.startRow35;
  PutText(record, kMaskOffset, settings.fileMask, kFileMaskMax);
  record[kSeparatorOffset] = settings.separator;
  record[kSizeOffset] = settings.diskSize == DiskSize::Size525 ? 1 : 0;
  PutText(record, kDriveOffset, settings.scanBase, kDriveTextMax);
  record[kCommentOffset] = settings.addComment ? 1 : 0;
  return record;
}

std::optional<Settings> DecodeSettings(const SettingsRecord& record, const Settings& base) {
  if (!IsSound(record)) return std::nullopt;
  Settings settings = base;
  settings.leftMargin525 = record[0];
  settings.leftMargin35 = record[1];
  settings.startRow525 = record[2];
  settings.startRow35 = record[3];
  settings.fileMask = GetText(record, kMaskOffset, kFileMaskMax);
  settings.separator = record[kSeparatorOffset];
  settings.diskSize = record[kSizeOffset] != 0 ? DiskSize::Size525 : DiskSize::Size35;
  settings.scanBase = GetText(record, kDriveOffset, kDriveTextMax);
  settings.addComment = record[kCommentOffset] != 0;
  settings.driveText =
      settings.scanBase == "A:\\" || settings.scanBase == "B:\\" ? settings.scanBase : Text();
  return settings;
}

}  // namespace tagmora
