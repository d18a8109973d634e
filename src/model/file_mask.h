#pragma once
// The file mask a label is filled through ("*.COM"): what the setup menu stores of what was typed
// into its field, and so what a settings file may hold.
#include <string_view>

#include "platform/text.h"

namespace tagmora {

inline constexpr size_t kFileMaskMax = 12;
inline constexpr std::string_view kEveryFileMask = "*.*";

// The mask typed into the setup menu's field as it is stored: in upper case, and every file
// (kEveryFileMask) when nothing was typed.
Text StoredMask(std::string_view typed);

// Whether `mask` is one the setup menu stores: 1 to kFileMaskMax of the characters typing puts
// into a field, none of them a lower-case letter.
bool IsStoredMask(std::string_view mask);

}  // namespace tagmora
