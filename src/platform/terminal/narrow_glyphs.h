#pragma once
// Code page 437 on a terminal whose locale is not UTF-8 (the C locale of a serial console, an
// old terminal): no byte above 7Fh is sent. Frames, arrows and the other symbols the terminal's
// own line-drawing set has (curses ACS, named by the VT100 letter that selects them) are drawn
// with it; every other glyph is its nearest ASCII character. Pure data.
#include <cstdint>
#include <string>

namespace tagmora {

struct NarrowGlyph {
  char ascii;        // printable ASCII: the glyph where the terminal has no line drawing for it
  char lineDrawing;  // the ACS letter (q a horizontal line, l an upper left corner ...), or 0
  bool solid;        // a full block: a blank in reverse video, the colour of the cell's text
};

NarrowGlyph NarrowGlyphFor(uint8_t byte);

// What the terminal's entry says of its line drawing: the strings that switch it on and off
// (smacs, rmacs) and the pairs of acsc (a VT100 letter, then the character this terminal takes
// for it).
struct LineDrawingSet {
  std::string on;
  std::string off;
  std::string pairs;
};

// The bytes that show a glyph after curses has ended: the line-drawing character where the set
// has it, else the ASCII one. A solid glyph is a blank (the caller reverses the cell).
std::string NarrowBytes(const NarrowGlyph& glyph, const LineDrawingSet& set);

}  // namespace tagmora
