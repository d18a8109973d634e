// The PCL reader: the page model of a PCL 5 printer (logical page, margins, VMI, HMI, cursor
// units), font selection, symbol sets, and the commands and bytes it skips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"
#include "proof/pcl_reader.h"

namespace tagmora::testing {
namespace {

// Proportional text advances half an em per character here, so the arithmetic stays visible.
struct HalfEmMetrics : FontMetrics {
  // A 10 pt proportional font thus advances 5 pt and a 14 pt one 7 pt, whatever the character.
  // Fixed-pitch text does not take its advance from here: 12 pt Courier is expected to move 7.2
  // pt, not 6.
  double Advance(const PclFont& font, char32_t) override { return font.sizePt / 2; }
};

// The escape stands in a literal of its own because a C++ hex escape takes in every hex digit that
// follows it: written as one literal, the reset's E would become part of the number.
std::string Esc(const std::string& rest) {
  return "\x1B" + rest;
}

// The metrics come before the reader because members are initialised in the order they are
// declared, and the reader is built from them.
struct PclReaderTest : ::testing::Test {
  HalfEmMetrics metrics;
  PclReader reader{metrics};

  // Finish ends the last page even when no form feed or reset follows the text. Tests that call
  // this repeatedly use the same reader and expect each stream to start from the state after a
  // reset: every case of the skipped-command table expects its text back at 18, 45.
  std::vector<PclPage> Read(const std::string& bytes) {
    reader.Feed(bytes);
    reader.Finish();
    return reader.TakePages();
  }
  // The first printed glyph of the stream (its run and the glyph).
  std::pair<TextRun, PclGlyph> First(const std::string& bytes) {
    const std::vector<PclPage> pages = Read(bytes);
    if (pages.empty() || pages[0].runs.empty()) return {};
    return {pages[0].runs[0], pages[0].runs[0].glyphs[0]};
  }
};

// Units: points. The logical page of letter portrait starts 18 pt (1/4 inch) in from the sheet's
// left edge; the top margin is 36 pt (1/2 inch); the cursor's baseline sits 0.75 VMI below the
// top of its line; VMI is 12 pt (8/48 inch) and HMI 7.2 pt (Courier 10 pitch) after a reset.
TEST_F(PclReaderTest, CursorPositionsFollowThePageModel) {
  // Both expected values are absolute positions on the sheet, so each sum starts with the 18 pt
  // left edge or the 36 pt top margin.
  struct Case {
    const char* what;
    std::string bytes;
    double x, baseline;
  };
  // Rows and columns count from 0. A VMI of 5/48 inch is 7.5 pt, so row 4 has its baseline at 36 +
  // 30 + 5.625 = 71.625. Vertical moves in decipoints or PCL units set the baseline itself, with
  // no 0.75 VMI added: 1440 decipoints give 36 + 144. A left margin keeps the distance it had when
  // it was set: 10 columns at 20 pitch are 36 pt and stay so after the pitch returns to 10.
  const std::vector<Case> cases = {
      {"home after a reset", "A", 18, 36 + 9},
      {"row 6, column 1", Esc("&a6R") + Esc("&a1C") + "A", 18 + 7.2, 36 + 6 * 12 + 9},
      {"row 0 at VMI 5/48", Esc("&l5C") + Esc("&a0R") + "A", 18, 36 + 0.75 * 7.5},
      {"rows count in the VMI in force", Esc("&l5C") + Esc("&a4R") + "A", 18, 36 + 4 * 7.5 + 0.75 * 7.5},
      {"columns of a 20-pitch font", Esc("(s20H") + Esc("&a10C") + "A", 18 + 36, 45},
      {"columns stay 10 pitch after a height change", Esc("(s12V") + Esc("&a10C") + "A", 18 + 72, 45},
      {"relative row and column", Esc("&a2R") + Esc("&a+3C") + Esc("&a-1R") + "A", 18 + 3 * 7.2,
       36 + 2 * 12 + 9 - 12},
      {"decipoints from the top margin", Esc("&a720H") + Esc("&a1440V") + "A", 18 + 72, 36 + 144},
      {"PCL units of 1/300 inch", Esc("*p300X") + Esc("*p150Y") + "A", 18 + 72, 36 + 36},
      {"units of measure 1/600 inch", Esc("&u600D") + Esc("*p300X") + "A", 18 + 36, 45},
      {"a carriage return goes to the left margin", Esc("&a5L") + Esc("&a20C") + "\rA", 18 + 36, 45},
      {"a line feed moves by the VMI only", Esc("&a4C") + Esc("&l5C") + "\nA", 18 + 28.8, 45 + 7.5},
      {"a half line feed", Esc("=") + "A", 18, 45 + 6},
      {"the left margin is measured in the HMI when it is set",
       Esc("(s20H") + Esc("&a10L") + Esc("(s10H") + "\rA", 18 + 36, 45},
      {"a left margin right of the cursor pulls it along", Esc("&a8L") + "A", 18 + 57.6, 45},
      {"HMI in 1/120 inch", Esc("&k6H") + Esc("&a10C") + "A", 18 + 36, 45},
      {"a new font resets the HMI", Esc("&k6H") + Esc("(s10H") + Esc("&a10C") + "A", 18 + 72, 45},
      {"six lines per inch by line spacing", Esc("&l12D") + "\nA", 18, 45 + 6},
      {"a top margin of 2 lines", Esc("&l2E") + Esc("&a0R") + "A", 18, 24 + 9},
      {"tab stops every 8 columns", "\tA", 18 + 57.6, 45},
      {"backspace", "AB\bC", 18 + 7.2, 45},
      {"a move beyond the page stops at its edge", Esc("&a-5C") + "A", 18, 45},
      {"line termination CR=CR+LF", Esc("&k1G") + Esc("&a3C") + "\rA", 18, 45 + 12},
      {"cursor push and pop", Esc("&f0S") + Esc("&a10R") + Esc("&f1S") + "A", 18, 45},
  };
  for (const Case& c : cases) {
    // Each case gets its own reader, so that a VMI, margin or pitch set by one case cannot move
    // the text of the next.
    PclReader fresh(metrics);
    fresh.Feed(c.bytes);
    fresh.Finish();
    const std::vector<PclPage> pages = fresh.TakePages();
    ASSERT_EQ(pages.size(), 1u) << c.what;
    // The position checked is that of the last character printed. This matters for the backspace
    // case, where A and B come first: B leaves the cursor at 18 + 14.4, the backspace takes it
    // back to 18 + 7.2, and C prints there.
    const TextRun& run = pages[0].runs.back();
    EXPECT_NEAR(run.glyphs.back().x, c.x, 1e-6) << c.what;
    EXPECT_NEAR(run.baseline, c.baseline, 1e-6) << c.what;
  }
}

TEST_F(PclReaderTest, FontSelectionByCharacteristics) {
  // The font's fields are given in the order typeface, bold, italic, size in points.
  struct Case {
    const char* what;
    std::string bytes;
    PclFont font;
    double advance;  // of the first glyph, "A"
  };
  // Portrait orientation and symbol set 10U, sent ahead of the font strings as a driver would.
  // Neither changes the typeface, style or size compared here.
  const std::string pc8 = Esc("&l0O") + Esc("(10U");
  // In fixed spacing the pitch decides both numbers: the size is 120 / pitch and the advance 72 /
  // pitch, so 20 pitch gives 6 pt and 3.6, and 12 pitch gives 10 pt and 6. In proportional spacing
  // the height decides and the advance is half of it. That is why typeface 5 comes out as Courier
  // with 0p and as Times with 1p.
  const std::vector<Case> cases = {
      {"the default font", "", {PclTypeface::Courier, false, false, 12}, 7.2},
      {"20 pitch Courier is 6 point", Esc("(s20H"), {PclTypeface::Courier, false, false, 6}, 3.6},
      {"height alone does not size a fixed-pitch font",
       Esc("(s6V"),
       {PclTypeface::Courier, false, false, 12},
       7.2},
      {"bold", Esc("(s3B"), {PclTypeface::Courier, true, false, 12}, 7.2},
      {"italic", Esc("(s1S"), {PclTypeface::Courier, false, true, 12}, 7.2},
      {"bold italic then off again",
       Esc("(s3B") + Esc("(s1S") + Esc("(s0B") + Esc("(s0S"),
       {PclTypeface::Courier, false, false, 12},
       7.2},
      {"typeface 5 proportional 10 point",
       pc8 + Esc("(s0u1p10v0s0b5t2Q"),
       {PclTypeface::Times, false, false, 10},
       5},
      {"typeface 4 proportional", pc8 + Esc("(s0u1p10v0s0b4t2Q"), {PclTypeface::Sans, false, false, 10}, 5},
      {"Univers by its later number", Esc("(s1p14v4148T"), {PclTypeface::Sans, false, false, 14}, 7},
      {"a font string's weight and style override bold and italic",
       Esc("(s3B") + Esc("(s1S") + pc8 + Esc("(s0u1p10v0s0b4t2Q"),
       {PclTypeface::Sans, false, false, 10},
       5},
      {"fixed spacing outranks the typeface", Esc("(s0p12h5T"), {PclTypeface::Courier, false, false, 10}, 6},
      {"Courier by its string",
       pc8 + Esc("(s0u0p10h12v0s0b3t2Q"),
       {PclTypeface::Courier, false, false, 12},
       7.2},
      {"an unknown proportional face", Esc("(s1p12v9999T"), {PclTypeface::Times, false, false, 12}, 6},
      {"pitch mode 12 cpi", Esc("&k4S"), {PclTypeface::Courier, false, false, 10}, 6},
  };
  for (const Case& c : cases) {
    PclReader fresh(metrics);
    // Two characters are printed because the advance is measured as the distance between the first
    // and the second.
    fresh.Feed(c.bytes + "AB");
    fresh.Finish();
    const std::vector<PclPage> pages = fresh.TakePages();
    ASSERT_EQ(pages.size(), 1u) << c.what;
    const TextRun& run = pages[0].runs[0];
    // The comparison covers the whole font at once; the size is added to the message because it is
    // the field that is derived from the pitch.
    EXPECT_EQ(run.font, c.font) << c.what << ": size " << run.font.sizePt;
    ASSERT_EQ(run.glyphs.size(), 2u) << c.what;
    EXPECT_NEAR(run.glyphs[1].x - run.glyphs[0].x, c.advance, 1e-6) << c.what;
  }
}

TEST_F(PclReaderTest, SymbolSets) {
  // The bytes are chosen to tell the sets apart: C4 is a line in PC-8 and a letter in Latin 1, and
  // 01 has a picture in PC-8 but prints nothing in Latin 1.
  const std::string text = "A\xC4\xCD\xB3\x01";
  // Joins the characters of every run and page in order. A byte that prints nothing leaves no gap,
  // so the length of the result shows how many were dropped.
  auto glyphs = [&](const std::string& select) {
    PclReader fresh(metrics);
    fresh.Feed(select + text);
    fresh.Finish();
    std::u32string out;
    for (const PclPage& page : fresh.TakePages())
      for (const TextRun& run : page.runs)
        for (const PclGlyph& g : run.glyphs) out += g.ch;
    return out;
  };
  EXPECT_EQ(glyphs(Esc("(10U")), U"A─═│☺") << "PC-8 is code page 437, box drawing included";
  EXPECT_EQ(glyphs(Esc("(0N")), U"AÄÍ³") << "Latin 1";
  EXPECT_EQ(glyphs(""), U"A") << "the reset's symbol set is not PC-8: its upper half is not drawn";
  EXPECT_EQ(glyphs(Esc("(10U") + "\x00\x00"), U"A─═│☺") << "NUL prints nothing";
}

TEST_F(PclReaderTest, PagesEndAtFormFeedResetAndTheBottomOfTheTextArea) {
  // Two ways of ending a page are told apart here: the form feed carries the job on to a page that
  // continues the one before, while the reset ejects the page and starts anew.
  std::vector<PclPage> pages = Read("ONE\x0CTWO" + Esc("E") + "THREE");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(pages[0].continuesPrevious);
  EXPECT_TRUE(pages[1].continuesPrevious) << "begun by the form feed";
  EXPECT_FALSE(pages[2].continuesPrevious) << "begun by the reset";
  EXPECT_NEAR(pages[1].runs[0].glyphs[0].x, 18 + 3 * 7.2, 1e-6) << "a form feed keeps the column";
  EXPECT_NEAR(pages[1].runs[0].baseline, 45, 1e-6);

  EXPECT_EQ(Read("\x0C").size(), 1u) << "a form feed ejects even an empty page";
  EXPECT_EQ(Read(Esc("E") + Esc("E")).size(), 0u) << "a reset prints only a page with something on it";

  // 60 lines of 6 per inch fit between the half-inch margins; the 61st goes to a new page
  // (perforation skip), unless the skip is off.
  std::string lines;
  // The 60th line has its baseline at 45 + 59 * 12 = 753, above the end of the text area at 792 -
  // 36 = 756. The 61st would be at 765. The X is needed to show where the cursor went after the
  // last line feed.
  for (int i = 0; i < 60; ++i) lines += "L\r\n";
  pages = Read(lines + "X");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].runs.size(), 60u);
  EXPECT_NEAR(pages[0].runs.back().baseline, 45 + 59 * 12, 1e-6);
  EXPECT_TRUE(pages[1].continuesPrevious);
  EXPECT_NEAR(pages[1].runs[0].baseline, 45, 1e-6);
  // With the skip off, the X stays on the first sheet at 765 pt, inside the bottom margin.
  pages = Read(Esc("&l0L") + lines + "X");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].runs.back().baseline, 45 + 60 * 12, 1e-6);
}

// A page begun by a line feed past the text area lies below the page before it on a sheet long
// enough for both: by the distance the line feed went past its first line, and never above it,
// also when the text area ends above the first line (a stream the fuzzer found).
TEST_F(PclReaderTest, APageThatRanOverLiesBelowTheOneBefore) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "L\r\n";
  std::vector<PclPage> pages = Read(lines + "X");
  ASSERT_EQ(pages.size(), 2u);
  // The X would have had its baseline at 765 on the first page and has it at 45 on the second, so
  // the second page lies 765 - 45 = 720 pt lower.
  EXPECT_NEAR(pages[1].unfoldedTop, 60 * 12, 1e-6);

  PclReader fresh(metrics);
  // The order of these bytes is what matters, so keep them exactly as they are. The inner string
  // is given its length of 8 because it holds NUL bytes, at which a plain literal would end. It is
  // split before the a because that is a hex digit and would be read as part of the escape.
  const std::string found = "\xFF^R" + Esc("&a+3C") + Esc("&a-1R") + Esc("&a720H") + Esc("&a1440601D") +
                            Esc("*p15") + "\xFF\xFF\xFF\xFF" + Esc("&a1*4V") + Esc("04") +
                            std::string(
                                "\x01\x00"
                                "a\xA0\x00\x00\x8E\xFF",
                                8) +
                            "p350X" + Esc("3C") + Esc("&i-L") + Esc("&a70M") + Esc("&lf0S") + Esc("&f1S") +
                            Esc("=A\tB\bC") + Esc("9");
  fresh.Feed(found);
  fresh.Finish();
  pages = fresh.TakePages();
  // Without this check the loop would pass on an empty list and prove nothing.
  ASSERT_FALSE(pages.empty());
  for (const PclPage& page : pages) EXPECT_GE(page.unfoldedTop, 0);
}

// Columns 78 and 79 are the last of the 80 on 8 inches: a character past them is dropped, and the
// line it belongs to is cut short (or, with nothing printed of it, lost whole), unless it was blank.
TEST_F(PclReaderTest, TextBeyondTheLogicalPageIsNotPrinted) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<size_t> glyphs;  // of each run
    std::vector<bool> clipped;   // of each run
    int linesDropped;
  };
  const std::vector<Case> cases = {
      {"a line cut short", Esc("&a78C") + "ABCD", {2}, {true}, 0},
      {"blanks past the edge", Esc("&a78C") + "AB  ", {2}, {false}, 0},
      {"a font change at the edge", Esc("&a78C") + "AB" + Esc("(s1S") + "C", {2}, {true}, 0},
      {"a line lost whole",
       Esc("&a1R") + Esc("&a78C") + "AB" + Esc("&a2R") + Esc("&a80C") + "XYZ",
       {2},
       {false},
       1},
      {"two lines lost whole",
       Esc("&a1R") + Esc("&a80C") + "X" + Esc("&a2R") + Esc("&a81C") + "Y" + "A",
       {},
       {},
       2},
  };
  for (const Case& c : cases) {
    const std::vector<PclPage> pages = Read(Esc("E") + c.bytes + "\f");
    ASSERT_FALSE(pages.empty()) << c.what;
    const PclPage& page = pages[0];
    std::vector<size_t> glyphs;
    std::vector<bool> clipped;
    for (const TextRun& run : page.runs) {
      glyphs.push_back(run.glyphs.size());
      clipped.push_back(run.clipped);
    }
    EXPECT_EQ(glyphs, c.glyphs) << c.what;
    EXPECT_EQ(clipped, c.clipped) << c.what;
    EXPECT_EQ(page.linesDropped, c.linesDropped) << c.what;
  }
}

TEST_F(PclReaderTest, UnknownAndDataCarryingCommandsAreSkipped) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The number before a W tells how many bytes after it belong to the command. Those bytes must be
  // passed over by count and not interpreted: the four form feeds of the font header would
  // otherwise eject four pages, and the escape, form feed and return in the raster case would act
  // as controls. A command broken off by a control byte or a new escape is dropped, and reading
  // goes on from there.
  const std::vector<Case> cases = {
      {"unknown parameterized command", Esc("&z12Q")},
      {"unknown two-character command", Esc("z")},
      {"raster data", Esc("*b5W") + "ABCDE"},
      {"combined raster commands with data", Esc("*r1A") + Esc("*b0m3W") + "\x1B\x0C\r" + Esc("*rC")},
      {"font header data", Esc(")s4W") + "\x0C\x0C\x0C\x0C"},
      {"universal exit and PJL escape", Esc("%-12345X")},
      {"a plotter program", Esc("%1B") + "IN;SP1;PD100,100;LBTEXT\x03;\x0C" + Esc("%0A")},
      {"a broken command", Esc("&a12") + "\x01"},
      {"an escape inside a command", Esc("&a1") + Esc("&a0C")},
      {"an orientation that does not change", Esc("&l0O")},
      {"print quality", Esc("(s2Q")},
  };
  for (const Case& c : cases) {
    const std::vector<PclPage> pages = Read(c.bytes + "OK");
    ASSERT_EQ(pages.size(), 1u) << c.what;
    // One run of two characters at the home position shows that no skipped byte was printed, moved
    // the cursor or changed the font, and that neither letter of OK was swallowed.
    ASSERT_EQ(pages[0].runs.size(), 1u) << c.what;
    EXPECT_EQ(pages[0].runs[0].glyphs.size(), 2u) << c.what;
    EXPECT_NEAR(pages[0].runs[0].glyphs[0].x, 18, 1e-6) << c.what;
    EXPECT_NEAR(pages[0].runs[0].baseline, 45, 1e-6) << c.what;
  }
  // The same three bytes would otherwise eject the page, return the cursor and print one picture.
  // PC-8 is selected first because the reset's symbol set does not draw such codes.
  const std::vector<PclPage> transparent = Read(Esc("(10U") + Esc("&p3X") + "\x0C\r\x01");
  ASSERT_EQ(transparent.size(), 1u);
  EXPECT_EQ(transparent[0].runs[0].glyphs.size(), 3u) << "transparent print data prints its bytes";
}

TEST_F(PclReaderTest, AStreamCutAnywhereReadsTheSameAsAWholeOne) {
  // Cursor moves, a combined font string, bytes above 7F and counted raster data are mixed so that
  // cuts fall inside each of them.
  const std::string stream = Esc("&l5C") + Esc("&a6R") + Esc("&a1C") + Esc("(10U") +
                             Esc("(s0u1p10v0s0b4t2Q") + "TITLE\r\n" + Esc("(s3B") + "\xC4\xC4" + Esc("*b2W") +
                             "xx" + "END\x0C" + Esc("E");
  const std::vector<PclPage> whole = Read(stream);
  // The cut runs from 1 to the length less 1, so neither piece is ever empty.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    // Only one Finish follows the two Feed calls, so a half-read command or data count has to be
    // kept from one Feed to the next.
    PclReader pieces(metrics);
    pieces.Feed(stream.substr(0, cut));
    pieces.Feed(stream.substr(cut));
    pieces.Finish();
    const std::vector<PclPage> pages = pieces.TakePages();
    // The counts are asserted, not merely expected, because the lines below use them to index both
    // results.
    ASSERT_EQ(pages.size(), whole.size()) << cut;
    ASSERT_EQ(pages[0].runs.size(), whole[0].runs.size()) << cut;
    for (size_t i = 0; i < pages[0].runs.size(); ++i) {
      EXPECT_EQ(pages[0].runs[i].glyphs.size(), whole[0].runs[i].glyphs.size()) << cut;
      EXPECT_EQ(pages[0].runs[i].font, whole[0].runs[i].font) << cut;
    }
  }
}

TEST_F(PclReaderTest, AStreamEndingInsideACommandEndsThePage) {
  // The tails stop after the escape, the prefix, the group letter, the number, in the middle of a
  // combined command, and after 2 of 9 announced data bytes. Each must be dropped by Finish
  // without losing the TEXT before it.
  for (const std::string& tail :
       {Esc(""), Esc("&"), Esc("&a"), Esc("&a1"), Esc("(s0u1p1"), Esc("*b9W") + "ab"}) {
    const std::vector<PclPage> pages = Read("TEXT" + tail);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].runs[0].glyphs.size(), 4u);
  }
  EXPECT_TRUE(Read(Esc("&a1")).empty()) << "nothing printed, no page";
}

// Adds up all runs, because a new line or another font puts characters of the same page into
// separate runs.
size_t GlyphCount(const PclPage& page) {
  size_t count = 0;
  for (const TextRun& run : page.runs) count += run.glyphs.size();
  return count;
}

// HMI 0 or VMI 0 prints every character on one spot; a printer shows it once, and so does the
// page, however long the stream, and whether the spot is found among the runs of its line or,
// past as many lines or looks as are followed so, in the page's table of spots.
TEST_F(PclReaderTest, ACharacterOverprintedOnItsSpotIsHeldOnce) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t glyphs;
  };
  std::string lines;  // 300 baselines a dot apart
  for (int y = 0; y < 300; ++y) lines += Esc("*p0x" + std::to_string(y) + "Y") + "X";
  std::string runs;  // a run a character on one line, 1/7200 inch apart
  for (int x = 1; x <= 3000; ++x) runs += Esc("*p" + std::to_string(x) + "X") + "A";
  std::string others;  // another character on the first 1000 of them
  for (int x = 1; x <= 1000; ++x) others += Esc("*p" + std::to_string(x) + "X") + "B";
  const std::vector<Case> cases = {
      {"HMI 0", Esc("&k0H") + std::string(200000, 'A'), 1},
      {"VMI 0, a line at a time", Esc("&l0C") + pcl_bytes::Repeat("A\r\n", 200000), 1},
      {"HMI 0, two characters by turns", Esc("&k0H") + pcl_bytes::Repeat("AB", 100000), 2},
      {"bold by overprinting, then on", "A\bAB", 2},
      {"another font on the same spot", "A\b" + Esc("(s3B") + "A", 2},
      {"the same character a hair to the right", "A\b" + Esc("&a+0.1H") + "A", 2},
      {"a line printed again from its start", "ABC DEF\rABC DEF", 7},
      {"a line printed again a hair to the right", "ABC DEF\r" + Esc("&a+0.1H") + "ABC DEF", 14},
      {"back to the first of 300 lines, and on", lines + Esc("*p0x0Y") + "XY", 301},
      {"back along a line of 3000 runs, over and over",
       Esc("&u7200D") + runs + others + Esc("*p1X") + "B" + Esc("*p2X") + "A" + Esc("*p3001X") + "A", 4001},
  };
  for (const Case& c : cases) {
    const std::vector<PclPage> pages = Read(c.bytes);
    ASSERT_EQ(pages.size(), 1u) << c.what;
    EXPECT_EQ(GlyphCount(pages[0]), c.glyphs) << c.what;
    EXPECT_FALSE(pages[0].overfull) << c.what;
  }
}

// An HMI of 1/1,200,000 inch puts every character on a spot of its own: the page keeps the
// first kMaxPageGlyphs and is marked overfull; the page after it starts empty.
TEST_F(PclReaderTest, APageHoldsAtMostItsLimitOfCharacters) {
  // The step is 72 / 1,200,000 = 0.00006 pt. It has to be this small so that a full page of
  // characters still fits on one line: those past the right edge would be dropped before they
  // could count towards the limit.
  const std::string tiny = Esc("&k0.0001H");
  const std::vector<PclPage> full = Read(tiny + std::string(kMaxPageGlyphs, 'A') + "\x0C" + tiny + "B");
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(GlyphCount(full[0]), kMaxPageGlyphs);
  EXPECT_FALSE(full[0].overfull) << "exactly the limit";

  // The 5000 characters over the limit are lost and do not flow on to the next page, which holds
  // just the B.
  const std::vector<PclPage> over =
      Read(tiny + std::string(kMaxPageGlyphs + 5000, 'A') + "\x0C" + tiny + "B");
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(GlyphCount(over[0]), kMaxPageGlyphs);
  EXPECT_TRUE(over[0].overfull);
  EXPECT_EQ(GlyphCount(over[1]), 1u);
  EXPECT_FALSE(over[1].overfull) << "the next page has its own limit";
}

}  // namespace
}  // namespace tagmora::testing
