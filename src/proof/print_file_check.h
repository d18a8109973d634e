#pragma once
// Whether bytes handed over as a print file are one: what a PCL printer would take for a print,
// as opposed to a disk image, an archive or a picture given by mistake.
#include <string_view>

namespace tagmora {

// True when the bytes, after any printable text, begin a PCL escape sequence (a two-character
// command such as ESC E, or a parameterized one such as ESC & l 0 O or ESC % -12345 X), or
// when they are printable text throughout (which a PCL printer prints as it is; no bytes at all
// count as such). Printable text is every byte from 20h on but DEL, with backspace, tab, the
// line and page breaks and the shift bytes of the secondary font.
bool HoldsPrint(std::string_view bytes);

}  // namespace tagmora
