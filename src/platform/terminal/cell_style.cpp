#include "platform/terminal/cell_style.h"

#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

constexpr int kSixteenColourPairs = 16 * 8;
// With 8 colours there are 64 combinations and terminals such as xterm and the Linux
// console offer exactly 64 pairs (0-63); grey on black, the commonest, takes pair 0.
constexpr int kEightColourPairs = 8 * 8 - 1;

std::string SgrFor(const CellStyle& style, ColourMode mode) {
  std::string sgr = "\x1b[0";
  if (style.bold) sgr += ";1";
  if (style.underline) sgr += ";4";
  if (style.blink) sgr += ";5";
  if (style.reverse) sgr += ";7";
  if (mode != ColourMode::Monochrome) {
    const int base = style.foreground & 7;
    sgr += style.foreground >= 8 ? ";" + std::to_string(90 + base) : ";" + std::to_string(30 + base);
    sgr += ";" + std::to_string(40 + style.background);
  }
  return sgr + "m";
}

}  // namespace

ColourMode ChooseColourMode(bool hasColours, int colours, int pairs, bool noColour) {
  if (!hasColours || noColour || colours < 8 || pairs < kEightColourPairs + 1) {
    return ColourMode::Monochrome;
  }
  if (colours >= 16 && pairs > kSixteenColourPairs) return ColourMode::Sixteen;
  return ColourMode::Eight;
}

int CursesColour(int pcColour) {
  static constexpr int kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCursesOfPc[pcColour & 7];
}

CellStyle StyleFor(uint8_t attr, ColourMode mode) {
  CellStyle style;
  style.blink = (attr & 0x80) != 0;
  const bool bright = (attr & 0x08) != 0;
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;

  if (mode == ColourMode::Monochrome) {
    style.bold = bright;
    if (background == 7 && foreground == 0) {
      style.reverse = true;
    } else if (background == 0 && foreground == 0) {
      style.invisible = true;
    } else if (background == 0 && foreground == 1) {
      style.underline = true;
    }
    return style;
  }

  style.background = CursesColour(background);
  if (mode == ColourMode::Sixteen) {
    style.foreground = CursesColour(foreground) + (bright ? 8 : 0);
    style.pair = 1 + style.background * 16 + style.foreground;
  } else {
    style.foreground = CursesColour(foreground);
    style.bold = bright;
    style.pair = style.background * 8 + (7 - style.foreground);
  }
  return style;
}

int PairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::Sixteen: return kSixteenColourPairs;
    case ColourMode::Eight: return kEightColourPairs;
    case ColourMode::Monochrome: break;
  }
  return 0;
}

PairColours ColoursOfPair(int pair, ColourMode mode) {
  if (mode == ColourMode::Sixteen) return {(pair - 1) % 16, (pair - 1) / 16};
  return {7 - pair % 8, pair / 8};
}

std::string SgrText(const TextCell* cells, int count, ColourMode mode, const LineDrawingSet* narrow) {
  std::string out;
  CellStyle current;
  bool started = false;
  for (int i = 0; i < count; ++i) {
    CellStyle style = StyleFor(cells[i].attr, mode);
    const uint8_t ch = style.invisible ? ' ' : cells[i].ch;
    const NarrowGlyph glyph = NarrowGlyphFor(ch);
    if (narrow != nullptr && glyph.solid) style.reverse = !style.reverse;
    if (!started || style != current) {
      out += SgrFor(style, mode);
      current = style;
      started = true;
    }
    out += narrow != nullptr ? NarrowBytes(glyph, *narrow)
                             : Utf8FromCp437(std::string(1, static_cast<char>(ch)));
  }
  if (started) out += "\x1b[0m";
  return out;
}

}  // namespace tagmora
