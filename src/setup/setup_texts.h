#pragma once
// The texts of the Setup Parameters menu and of the separator chooser, in UTF-8.
#include <cstdint>
#include <span>

namespace tagmora::setup {

constexpr int kMenuItemCount = 8;
// Items 1 and 2 are 24 characters wide, the others 27; the selection bar follows them.
std::span<const char* const> MenuItems();

struct SeparatorChoice {
  uint8_t character;
  const char* text;  // 26 characters
};
constexpr int kSeparatorCount = 5;
std::span<const SeparatorChoice> SeparatorChoices();

extern const char* const kMenuTitle;
extern const char* const kSelectHint[4];  // "↑ ↓", " To Select   ", "◄─┘", " To Execute"
extern const char* const kCommentRefusal;
extern const char* const kSavingNotice;
extern const char* const kRetrievingNotice;
extern const char* const kMaskTitle;
extern const char* const kMaskHint;
extern const char* const kSeparatorTitle;

}  // namespace tagmora::setup
