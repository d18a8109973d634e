#pragma once
// The settings file's one record: 24 single bytes, so there is no byte order.
//   0 leftMargin525, 1 leftMargin35, 2 startRow525, 3 startRow35,
//   4 fileMask (length byte, 12 characters), 17 separator, 18 diskSize (1 = 5.25-inch),
//   19 drive (length byte, 3 characters: the start of scanBase), 23 addComment (1 = yes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/settings.h"

namespace tagmora {

constexpr size_t kSettingsRecordSize = 24;
using SettingsRecord = std::array<uint8_t, kSettingsRecordSize>;

// The record for the settings; bytes beyond a text's length are zero.
SettingsRecord EncodeSettings(const Settings& settings);

// `base` with every persisted field taken over from the record, or nothing when a field holds
// a value the program cannot have written: a margin or start row outside 1 to 15, a mask of no
// characters or of more than 12, or with a character the mask editor does not leave in it (below
// a blank, above "~", or a lower-case letter), a separator that is none of the five choices, a
// size or comment byte other than 0 and 1, a drive that is no "X:\" root of a drive letter.
// Bytes beyond a text's length are not looked at. driveText is the stored drive when that is
// "A:\" or "B:\", empty otherwise (scanBase keeps the stored text). directoryPath is left as
// it was.
[[nodiscard]] std::optional<Settings> DecodeSettings(const SettingsRecord& record, const Settings& base);

}  // namespace tagmora
