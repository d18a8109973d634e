#pragma once
// How PC text attributes look on a terminal. Pure: the terminal platform turns a CellStyle
// into curses colour pairs and attributes, and the exit screen into SGR sequences.
#include <cstdint>
#include <string>

#include "platform/terminal/narrow_glyphs.h"
#include "platform/video.h"

namespace tagmora {

enum class ColourMode {
  Monochrome,  // no colours (or NO_COLOR): the attributes as a monochrome adapter shows them
  Eight,       // 8 colours: the bright foreground becomes bold
  Sixteen,     // 16 colours and enough pairs: bright foregrounds are colours 8-15
};

// The mode for a terminal with `colours` colours and `pairs` colour pairs.
ColourMode ChooseColourMode(bool hasColours, int colours, int pairs, bool noColour);

struct CellStyle {
  int pair = 0;        // curses colour pair; 0 is the default pair (white on black)
  int foreground = 7;  // curses colour numbers (red 1, green 2, blue 4)
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // the character is not shown (monochrome attribute 00h, 08h...)
  bool operator==(const CellStyle&) const = default;
};

// The PC colour number (blue 1, green 2, red 4) as a curses colour number.
int CursesColour(int pcColour);

CellStyle StyleFor(uint8_t attr, ColourMode mode);

// Colour pairs the mode needs, numbered 1..count; pair p gets PairColours(p).
int PairCount(ColourMode mode);
struct PairColours {
  int foreground;
  int background;
};
PairColours ColoursOfPair(int pair, ColourMode mode);

// A run of cells as UTF-8 text with SGR sequences, ending with the attributes reset. Used to
// leave the last screen in the terminal after curses has ended. With `narrow` (a terminal whose
// locale is not UTF-8) the glyphs are those of narrow_glyphs.h, drawn with that line-drawing set.
std::string SgrText(const TextCell* cells, int count, ColourMode mode,
                    const LineDrawingSet* narrow = nullptr);

}  // namespace tagmora
