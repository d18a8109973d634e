// Host names on the console: control bytes and bytes that are no UTF-8 shown as \xNN, so a
// file name cannot drive the terminal; everything else as it is. (The CSV's clean UTF-8 is
// tested with the catalogue.)
#include <gtest/gtest.h>

#include <string>

#include "batch/host_text.h"

namespace tagmora {
namespace {

TEST(ConsoleTextTest, ControlBytesAreShownEscaped) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"disk 1 of 2, sheet 1", "disk 1 of 2, sheet 1"},
      {"x\x1B]0;OWNED\x07.img", "x\\x1b]0;OWNED\\x07.img"},
      {"\x1B[2J\x1B[H", "\\x1b[2J\\x1b[H"},
      {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
      {"del\x7F", "del\\x7f"},
      {"c1 \xC2\x9B"
       "31m",
       "c1 \\xc2\\x9b31m"},  // CSI as a UTF-8 C1 control
      {"latin-1 \xE9t\xE9", "latin-1 \\xe9t\\xe9"},
      {"cut \xF0\x9F\x92", "cut \\xf0\\x9f\\x92"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xC2\xA0 \xF0\x9F\x92\xBE",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xC2\xA0 \xF0\x9F\x92\xBE"},
      {"Drive A:\\ left out", "Drive A:\\ left out"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConsoleText(c.line), c.shown) << c.line;
}

// In a locale without UTF-8 every byte written is ASCII: the program's own characters as ASCII
// writes them, a name's other characters as their bytes, control bytes escaped as always.
TEST(ConsoleTextTest, AsciiAloneInALocaleWithoutUtf8) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"fits with start row 3\u20134 and left margin 2\u20133 (F6, Set 5\u00BC\" Label Margins)",
       "fits with start row 3-4 and left margin 2-3 (F6, Set 5 1/4\" Label Margins)"},
      {"Set 3\u00BD\" Label Margins", "Set 3 1/2\" Label Margins"},
      {"54 \u00D7 70 mm \u2014 \u201Cdrawn\u201D \u2026", "54 x 70 mm -- \"drawn\" ..."},
      {"/box/Gr\xC3\xBC\xC3\x9F"
       "e.img: no such file",
       "/box/Gr\\xc3\\xbc\\xc3\\x9f"
       "e.img: no such file"},
      {"disk \xF0\x9F\x92\xBE", "disk \\xf0\\x9f\\x92\\xbe"},
      {"x\x1B]0;\xE9\x07", "x\\x1b]0;\\xe9\\x07"},
      {"disk 1 of 2, sheet 1", "disk 1 of 2, sheet 1"},
  };
  for (const auto& c : cases) {
    const std::string shown = ConsoleText(c.line, true);
    EXPECT_EQ(shown, c.shown) << c.line;
    for (const char ch : shown) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << shown;
  }
  // Text of many lines (a usage) keeps its line breaks.
  EXPECT_EQ(AsciiText("5\u00BC\"\n3\u00BD\"\n"), "5 1/4\"\n3 1/2\"\n");
}

}  // namespace
}  // namespace tagmora
