// How the terminal platform shows PC attributes and which cells it sends.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/terminal/cell_diff.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/narrow_glyphs.h"

namespace tagmora {
namespace {

TEST(CellStyle, PcColourNumbersBecomeCursesNumbers) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << pc;
}

TEST(CellStyle, ModeFollowsColoursPairsAndNoColor) {
  struct Case {
    bool hasColours;
    int colours;
    int pairs;
    bool noColour;
    ColourMode expected;
  };
  const Case cases[] = {
      {false, 0, 0, false, ColourMode::Monochrome},
      {true, 256, 65536, true, ColourMode::Monochrome},
      {true, 8, 64, false, ColourMode::Eight},  // TERM=xterm, linux
      {true, 8, 32, false, ColourMode::Monochrome},
      {true, 16, 128, false, ColourMode::Eight},  // one pair short of 16 x 8 + the default
      {true, 16, 256, false, ColourMode::Sixteen},
      {true, 256, 65536, false, ColourMode::Sixteen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourMode(c.hasColours, c.colours, c.pairs, c.noColour), c.expected)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

TEST(CellStyle, SixteenColoursUseBrightForegrounds) {
  const CellStyle yellowOnBlue = StyleFor(0x1E, ColourMode::Sixteen);
  EXPECT_EQ(yellowOnBlue.foreground, 11);  // curses yellow 3, bright
  EXPECT_EQ(yellowOnBlue.background, 4);   // curses blue
  EXPECT_FALSE(yellowOnBlue.bold);
  EXPECT_FALSE(yellowOnBlue.blink);

  const CellStyle blinking = StyleFor(0xCF, ColourMode::Sixteen);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, 15);
  EXPECT_EQ(blinking.background, 1);  // PC red 4 is curses red 1
}

TEST(CellStyle, EightColoursShowBrightAsBold) {
  const CellStyle style = StyleFor(0x1E, ColourMode::Eight);
  EXPECT_EQ(style.foreground, 3);
  EXPECT_EQ(style.background, 4);
  EXPECT_TRUE(style.bold);
  EXPECT_FALSE(StyleFor(0x17, ColourMode::Eight).bold);
}

// Every attribute must land on a pair that exists and that holds its own colours, or two
// attributes would share a pair and one of them would show in the other's colours.
TEST(CellStyle, EveryAttributeHasAPairWithItsColours) {
  for (ColourMode mode : {ColourMode::Eight, ColourMode::Sixteen}) {
    std::set<std::pair<int, int>> colourCombos;
    for (int attr = 0; attr < 256; ++attr) {
      const CellStyle style = StyleFor(static_cast<uint8_t>(attr), mode);
      ASSERT_GE(style.pair, 0) << attr;
      ASSERT_LE(style.pair, PairCount(mode)) << attr;
      const PairColours colours = ColoursOfPair(style.pair, mode);
      if (style.pair == 0) {
        EXPECT_EQ(colours.foreground, 7) << attr;  // the default pair is grey on black
        EXPECT_EQ(colours.background, 0) << attr;
      }
      EXPECT_EQ(colours.foreground, style.foreground) << "attr " << attr;
      EXPECT_EQ(colours.background, style.background) << "attr " << attr;
      colourCombos.insert({style.foreground, style.background});
    }
    EXPECT_EQ(colourCombos.size(), mode == ColourMode::Sixteen ? 128u : 64u);
  }
  // Sixteen-colour mode leaves the default pair alone, so no cell depends on what the
  // terminal's own default colours are.
  EXPECT_EQ(StyleFor(0x07, ColourMode::Sixteen).pair, 8);
}

TEST(CellStyle, MonochromeShowsTheAdapterAttributes) {
  struct Case {
    uint8_t attr;
    bool reverse, underline, bold, blink, invisible;
  };
  const Case cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, false, false, true, false, false},   // bright
      {0x70, true, false, false, false, false},   // inverse
      {0xF0, true, false, false, true, false},    // inverse, blinking
      {0x01, false, true, false, false, false},   // underline
      {0x09, false, true, true, false, false},    // bright underline
      {0x00, false, false, false, false, true},   // hidden
      {0x87, false, false, false, true, false},   // blinking
  };
  for (const Case& c : cases) {
    const CellStyle style = StyleFor(c.attr, ColourMode::Monochrome);
    EXPECT_EQ(style.reverse, c.reverse) << int(c.attr);
    EXPECT_EQ(style.underline, c.underline) << int(c.attr);
    EXPECT_EQ(style.bold, c.bold) << int(c.attr);
    EXPECT_EQ(style.blink, c.blink) << int(c.attr);
    EXPECT_EQ(style.invisible, c.invisible) << int(c.attr);
    EXPECT_EQ(style.pair, 0) << int(c.attr);
  }
}

TEST(CellStyle, SgrTextChangesAttributesOnlyWhereTheyChange) {
  const TextCell cells[] = {{'A', 0x1E}, {'B', 0x1E}, {0x10, 0x07}, {'Q', 0x00}};
  EXPECT_EQ(SgrText(cells, 4, ColourMode::Sixteen),
            "\x1b[0;93;44mAB\x1b[0;37;40m\u25BA\x1b[0;30;40mQ\x1b[0m");
  EXPECT_EQ(SgrText(cells, 2, ColourMode::Eight), "\x1b[0;1;33;44mAB\x1b[0m");
  EXPECT_EQ(SgrText(cells + 2, 2, ColourMode::Monochrome), "\x1b[0m\u25BA\x1b[0m \x1b[0m");
  EXPECT_EQ(SgrText(cells, 0, ColourMode::Sixteen), "");
}

CellGrid BlankGrid() {
  CellGrid grid{};
  return grid;
}

// Outside a UTF-8 locale every byte has a glyph of printable ASCII, and the line-drawing letter
// where it has one is a VT100 letter.
TEST(NarrowGlyphs, EveryByteIsAsciiOrLineDrawing) {
  const std::string vt100 = "`afgjklmnqtuvwxyz{|}~+,-.0";
  for (int byte = 0; byte < 256; ++byte) {
    const NarrowGlyph glyph = NarrowGlyphFor(static_cast<uint8_t>(byte));
    EXPECT_TRUE(glyph.ascii >= 0x20 && glyph.ascii <= 0x7E) << byte;
    if (glyph.lineDrawing != 0) {
      EXPECT_NE(vt100.find(glyph.lineDrawing), std::string::npos) << byte;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
      EXPECT_EQ(glyph.ascii, static_cast<char>(byte));
      EXPECT_EQ(glyph.lineDrawing, 0) << byte;
    }
  }
}

TEST(NarrowGlyphs, FramesArrowsAndLettersAsTheirNearest) {
  const struct {
    uint8_t byte;
    char ascii;
    char lineDrawing;
  } cases[] = {
      {0xDA, '+', 'l'}, {0xBF, '+', 'k'}, {0xC0, '+', 'm'}, {0xD9, '+', 'j'}, {0xC4, '-', 'q'},
      {0xB3, '|', 'x'}, {0xC3, '+', 't'}, {0xB4, '+', 'u'}, {0xC2, '+', 'w'}, {0xC1, '+', 'v'},
      {0xC5, '+', 'n'}, {0xC9, '+', 'l'}, {0xBB, '+', 'k'}, {0xC8, '+', 'm'}, {0xBC, '+', 'j'},
      {0xCD, '=', 'q'}, {0xBA, '|', 'x'}, {0xCC, '+', 't'}, {0xB9, '+', 'u'}, {0xCB, '+', 'w'},
      {0xCA, '+', 'v'}, {0xCE, '+', 'n'}, {0xD5, '+', 'l'}, {0xB8, '+', 'k'}, {0xD3, '+', 'm'},
      {0xBD, '+', 'j'}, {0xB0, ':', 'a'}, {0x10, '>', '+'}, {0x11, '<', ','}, {0x18, '^', '-'},
      {0x19, 'v', '.'}, {0x1E, '^', '-'}, {0x1F, 'v', '.'}, {0x12, '|', 0},   {0x07, 'o', '~'},
      {0xF8, 'o', 'f'}, {0xF1, '+', 'g'}, {0xF3, '<', 'y'}, {0xF2, '>', 'z'}, {0x9C, 'L', '}'},
      {0xE3, 'p', '{'}, {0x82, 'e', 0},   {0x8E, 'A', 0},   {0x9A, 'U', 0},   {0xA4, 'n', 0},
      {0xAC, '%', 0},   {0xE1, 'B', 0},   {0xFF, ' ', 0},   {0x00, ' ', 0},   {0x7F, '^', 0},
  };
  for (const auto& c : cases) {
    const NarrowGlyph glyph = NarrowGlyphFor(c.byte);
    EXPECT_EQ(glyph.ascii, c.ascii) << int(c.byte);
    EXPECT_EQ(glyph.lineDrawing, c.lineDrawing) << int(c.byte);
    EXPECT_EQ(glyph.solid, false) << int(c.byte);
  }
  EXPECT_TRUE(NarrowGlyphFor(0xDB).solid);
}

// The last screen left after curses: the terminal's own line drawing where its entry has the
// letter, ASCII where it does not (or has no line drawing at all), a full block as a reversed
// blank; no byte above 7Fh.
TEST(NarrowGlyphs, TheLastScreenInTheTerminalsLineDrawing) {
  const LineDrawingSet set{"\x0E", "\x0F", "qqllkk"};
  const TextCell cells[] = {{0xDA, 0x07}, {0xC4, 0x07}, {0xBF, 0x07},
                            {0xD9, 0x07}, {0x82, 0x07}, {0xDB, 0x07}};
  EXPECT_EQ(SgrText(cells, 6, ColourMode::Monochrome, &set),
            "\x1b[0m\x0El\x0F\x0Eq\x0F\x0Ek\x0F+e\x1b[0;7m \x1b[0m");
  const LineDrawingSet none{"", "", ""};
  EXPECT_EQ(SgrText(cells, 5, ColourMode::Eight, &none), "\x1b[0;37;40m+-++e\x1b[0m");
  for (int byte = 0; byte < 256; ++byte) {
    const TextCell cell{static_cast<uint8_t>(byte), 0x1E};
    for (const std::string& text :
         {SgrText(&cell, 1, ColourMode::Sixteen, &set), SgrText(&cell, 1, ColourMode::Sixteen, &none)}) {
      for (const char ch : text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << byte;
    }
  }
}

TEST(CellDiff, OnlyChangedCellsAreSent) {
  const CellGrid shown = BlankGrid();
  EXPECT_TRUE(ChangedRuns(shown, shown).empty());

  CellGrid wanted = shown;
  wanted[3 * 80 + 10].ch = 'x';     // a character
  wanted[3 * 80 + 11].attr = 0x70;  // next to it, only an attribute
  wanted[3 * 80 + 14].ch = 'y';     // after a gap
  wanted[0 * 80 + 79].ch = 'e';     // the end of one row...
  wanted[1 * 80 + 0].ch = 's';      // ...and the start of the next
  wanted[24 * 80 + 79].ch = 'z';    // the last cell
  const std::vector<CellRun> expected = {
      {0, 79, 1}, {1, 0, 1}, {3, 10, 2}, {3, 14, 1}, {24, 79, 1},
  };
  EXPECT_EQ(ChangedRuns(shown, wanted), expected);
}

TEST(CellDiff, AWholeChangedRowIsOneRun) {
  const CellGrid shown = BlankGrid();
  CellGrid wanted = shown;
  for (int col = 0; col < 80; ++col) wanted[5 * 80 + col].ch = '#';
  EXPECT_EQ(ChangedRuns(shown, wanted), (std::vector<CellRun>{{5, 0, 80}}));
}

}  // namespace
}  // namespace tagmora
