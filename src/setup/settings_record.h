#pragma once
// The settings file's one record: 24 single bytes, so there is no byte order.
//   0 leftMargin525, 1 leftMargin35, 2 startRow525, 3 startRow35,
//   4 fileMask (length byte, 12 characters), 17 separator, 18 diskSize (1 = 5.25-inch),
//   19 drive (length byte, 3 characters: the start of scanBase), 23 addComment (1 = yes).
#include <array>
#include <cstddef>
#include <cstdint>

#include "setup/settings.h"

namespace tagmora {

constexpr size_t kSettingsRecordSize = 24;
using SettingsRecord = std::array<uint8_t, kSettingsRecordSize>;

// The record for the settings; bytes beyond a text's length are zero.
SettingsRecord EncodeSettings(const Settings& settings);

// `base` with every persisted field taken over from the record. A mask length above 12 reads
// as 12 and a drive length above 3 as 3; any non-zero size or comment byte means yes; driveText
// is the stored drive when that is exactly "A:\" or "B:\", empty otherwise (scanBase keeps the
// stored text). directoryPath is left as it was.
Settings DecodeSettings(const SettingsRecord& record, const Settings& base);

}  // namespace tagmora
