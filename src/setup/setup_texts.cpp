#include "setup/setup_texts.h"

#include "model/settings.h"

namespace tagmora::setup {
namespace {

constexpr const char* kMenuItems[kMenuItemCount] = {
    " Set 5¼\" Label Margins  ",   " Set 3½\" Label Margins  ",   " Set DOS File Mask         ",
    " Set Title/File Separator  ", " Save Current Settings     ", " Retrieve Past Settings    ",
    " Restore Default Settings  ", " Add Comment To Label      ",
};

constexpr SeparatorChoice kSeparators[kSeparatorCount] = {
    {static_cast<uint8_t>(SeparatorStyle::OneSolidLine), " One Solid Line   ─────── "},
    {static_cast<uint8_t>(SeparatorStyle::TwoSolidLines), " Two Solid Lines  ═══════ "},
    {static_cast<uint8_t>(SeparatorStyle::OneDashedLine), " One Dashed Line  ------- "},
    {static_cast<uint8_t>(SeparatorStyle::TwoDashedLines), " Two Dashed Lines ======= "},
    {static_cast<uint8_t>(SeparatorStyle::NoSeparationLine), " No Separation Line       "},
};

}  // namespace

std::span<const char* const> MenuItems() {
  return kMenuItems;
}
std::span<const SeparatorChoice> SeparatorChoices() {
  return kSeparators;
}

const char* const kMenuTitle = " ► Set Parameters ◄ ";
const char* const kSelectHint[4] = {"↑ ↓", " To Select   ", "◄─┘", " To Execute"};
const char* const kCommentRefusal = "Can't change comment unless entire page is cleared!";
const char* const kSavingNotice = "Saving Current Settings";
const char* const kRetrievingNotice = "Retrieving Previous Settings";
const char* const kMaskTitle = " ► Enter/Edit DOS Mask ◄ ";
const char* const kMaskHint = "Modify file mask and press ◄─┘ to accept";
const char* const kSeparatorTitle = " ► Set Title/File Separation Line ◄ ";

}  // namespace tagmora::setup
