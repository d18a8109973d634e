#include "platform/terminal/narrow_glyphs.h"

#include <string_view>

namespace tagmora {
namespace {

// The nearest ASCII character of every byte outside 20h-7Eh, sixteen to a line: 00h-1Fh, then
// 7Fh-FFh (7Fh first).
constexpr std::string_view kAsciiLow =
    " oo****o#o#*****"   // 00h: blank, faces, suits, bullet, circles, symbols
    "><|!PS-|^v><L-^v";  // 10h: arrows, pilcrow, section, right angle, triangles
constexpr std::string_view kAsciiHigh =
    "^"                  // 7Fh: house
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--%%!<>"   // A0h
    "::#|++++++|+++++"   // B0h: shades, then frames
    "++++-++++++++=++"   // C0h
    "+++++++++++ ####"   // D0h: frames, full block, half blocks
    "aBGpSsutFOOd8oen"   // E0h: Greek and mathematical letters
    "=+><||/~o..vn2# ";  // F0h

// The ACS letter of each byte that has one (a blank: none), laid out as above.
constexpr std::string_view kLineDrawingLow =
    "    `  ~        "   // 00h: diamond, bullet
    "+,      -.+,m -.";  // 10h: arrows, right angle, triangles
constexpr std::string_view kLineDrawingHigh =
    " "
    "                "
    "            }   "  // 90h: pound sign
    "                "
    "aaaxuuukkuxkjjjk"  // B0h: every frame piece as its single-line form
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl     "
    "   {            "   // E0h: pi
    " gzy    f~~     ";  // F0h: plus-minus, greater and less or equal, degree, bullets

constexpr uint8_t kFullBlock = 0xDB;

}  // namespace

NarrowGlyph NarrowGlyphFor(uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return {static_cast<char>(byte), 0, false};
  const size_t at = byte < 0x20 ? byte : static_cast<size_t>(byte - 0x7F);
  const std::string_view ascii = byte < 0x20 ? kAsciiLow : kAsciiHigh;
  const std::string_view lines = byte < 0x20 ? kLineDrawingLow : kLineDrawingHigh;
  const char letter = lines[at];
  return {ascii[at], letter == ' ' ? '\0' : letter, byte == kFullBlock};
}

std::string NarrowBytes(const NarrowGlyph& glyph, const LineDrawingSet& set) {
  if (glyph.solid) return " ";
  if (glyph.lineDrawing != 0 && !set.on.empty() && !set.off.empty()) {
    for (size_t i = 0; i + 1 < set.pairs.size(); i += 2) {
      if (set.pairs[i] == glyph.lineDrawing) return set.on + set.pairs[i + 1] + set.off;
    }
  }
  return std::string(1, glyph.ascii);
}

}  // namespace tagmora
