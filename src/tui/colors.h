#pragma once
// The colour scheme: screen attributes by role, one column for colour displays, one for
// monochrome ones.
#include <cstdint>

namespace tagmora {

struct ColorScheme {
  uint16_t panel, keyName, sheetName, alertFrame, alertText, dialogFrame, dialogText, selectedName,
      selectedMarker, filledMarker, noticeFrame, noticeText, line, highlight, selection;
};

constexpr ColorScheme kColourScheme{0x1E, 0x1F, 0x71, 0x40, 0x4F, 0x30, 0x3F, 0x0B,
                                    0x0C, 0x4F, 0x40, 0x4F, 0x70, 0x1F, 0x0B};
constexpr ColorScheme kMonochromeScheme{0x70, 0x70, 0x70, 0x0F, 0x0F, 0x0F, 0x0F, 0x07,
                                        0x0F, 0x07, 0x0F, 0x0F, 0x70, 0x0F, 0x70};

constexpr uint16_t kBlink = 0x80;
constexpr uint16_t kGreyOnBlack = 0x07;
constexpr uint16_t kBlackOnBlack = 0x00;

}  // namespace tagmora
