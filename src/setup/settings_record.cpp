#include "setup/settings_record.h"

#include <algorithm>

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
  const auto first = record.begin() + static_cast<std::ptrdiff_t>(offset + 1);
  return Text(first, first + static_cast<std::ptrdiff_t>(length));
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

Settings DecodeSettings(const SettingsRecord& record, const Settings& base) {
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
  const Text drive = Cut(settings.scanBase, kDriveTextMax);
  settings.driveText = drive == "A:\\" || drive == "B:\\" ? drive : Text();
  return settings;
}

}  // namespace tagmora
