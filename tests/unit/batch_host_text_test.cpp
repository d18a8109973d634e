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

}  // namespace
}  // namespace tagmora
