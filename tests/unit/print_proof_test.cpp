// The PNG proof: 150 dpi letter pages with the label stock's outlines where the stock has them,
// text off the labels in red, one file per page; the line count of `--render`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "platform/canvas/page_fonts.h"
#include "platform/host/host_io.h"
#include "print/label_renderer.h"
#include "print_pages_fixture.h"
#include "proof/label_stock.h"
#include "proof/line_judge.h"
#include "proof/page_files.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"
#include "proof/render_command.h"
#include "proof_image.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

constexpr int kDpi = 150;

struct ProofTest : ::testing::Test {
  TempDir dir;
  std::string error;
  std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  void SetUp() override { ASSERT_NE(fonts, nullptr) << error; }

  std::vector<PclPage> Pages(const std::string& bytes) {
    PageFontMetrics metrics(*fonts);
    PclReader reader(metrics);
    reader.Feed(bytes);
    reader.Finish();
    return reader.TakePages();
  }
  // The page judged as a print file's page is (its labels placed as its header lines show),
  // drawn as a proof with `note` in the margin.
  Image Proof(const PclPage& page, DiskSize sheet, const std::string& name = "proof.png",
              const std::string& note = "") {
    PagePainter painter(*fonts);
    LineJudge judge(*fonts, SheetStock(sheet));
    const PageVerdict verdict = judge.Judge(page);
    EXPECT_EQ(WriteProofPng(CairoDrawing(), dir.path() + "/" + name, page, SheetStock(sheet), painter,
                            verdict.runOutside, note),
              0);
    return Image::Load(dir.path() + "/" + name);
  }
  // Each page's count, the pages judged in order as one print.
  std::vector<LineCount> Counts(const std::string& bytes, DiskSize sheet,
                                const std::optional<Placement>& placement = std::nullopt) {
    LineJudge judge(*fonts, SheetStock(sheet));
    std::vector<LineCount> counts;
    for (const PclPage& page : Pages(bytes))
      counts.push_back((placement ? judge.Judge(page, placement) : judge.Judge(page)).count);
    return counts;
  }
};

TEST_F(ProofTest, TheOutlinesAreWhereTheStockPutsThem) {
  for (const Stock& stock : kStocks) {
    const Image image = Proof(PclPage{}, stock.sheet);
    ASSERT_EQ(image.width, 1275);
    ASSERT_EQ(image.height, 1650);
    // An outline is a light grey line within a pixel of where the edge falls at 150 dpi, with
    // white paper on both sides of it.
    auto lineNear = [&](double inches, auto pixel) {
      const int at = static_cast<int>(std::lround(inches * kDpi));
      bool grey = false;
      for (int d = -1; d <= 1; ++d) grey = grey || pixel(at + d);
      return grey;
    };
    for (int row = 0; row < stock.rows; ++row) {
      for (int column = 0; column < stock.columns; ++column) {
        const double left = stock.left + column * stock.across;
        const double top = stock.top + row * stock.down;
        const int midX = static_cast<int>((left + stock.width / 2) * kDpi);
        const int midY = static_cast<int>((top + stock.height / 2) * kDpi);
        const std::string where = std::to_string(PositionCount(stock.sheet)) + " labels, row " +
                                  std::to_string(row) + " column " + std::to_string(column);
        EXPECT_TRUE(lineNear(left, [&](int x) { return image.LightGrey(x, midY); })) << where << " left";
        EXPECT_TRUE(lineNear(left + stock.width, [&](int x) { return image.LightGrey(x, midY); })) << where;
        EXPECT_TRUE(lineNear(top, [&](int y) { return image.LightGrey(midX, y); })) << where << " top";
        EXPECT_TRUE(lineNear(top + stock.height, [&](int y) { return image.LightGrey(midX, y); })) << where;
        EXPECT_TRUE(image.White(static_cast<int>(left * kDpi) + 4, midY)) << where << " inside";
        EXPECT_TRUE(image.White(midX, static_cast<int>(top * kDpi) + 4)) << where << " inside";
      }
    }
    EXPECT_TRUE(image.White(10, 10)) << "paper outside the stock";
  }
}

TEST_F(ProofTest, TextOffTheLabelsIsRed) {
  // Row 0 of the 5.25-inch sheet (baseline 0.625 inch) is above the stock; row 6 (1.625 inch)
  // is inside the first label; on the 3.5-inch sheet row 17 (3.4583 inch) lies in the gap
  // between the first and second rows of labels.
  const std::string bytes = "\x1B&a0R\x1B&a5COUTSIDE\x1B&a6R\x1B&a5CINSIDE\x1B&a17R\x1B&a5CGAP";
  const PclPage page = Pages(bytes).at(0);
  auto box = [](int row) {  // the pixel rows of a 12-point line, from 10 points above its baseline
    const double baseline = 36 + row * 12 + 9;
    return std::pair<int, int>{static_cast<int>((baseline - 10) / 72 * kDpi),
                               static_cast<int>((baseline + 3) / 72 * kDpi)};
  };
  const int left = static_cast<int>((18 + 36) / 72.0 * kDpi);
  const int right = left + 7 * 15 + 10;  // 7 characters of 1/10 inch
  const Image sheet525 = Proof(page, DiskSize::Size525, "525.png");
  auto [outsideTop, outsideBottom] = box(0);
  auto [insideTop, insideBottom] = box(6);
  auto [gapTop, gapBottom] = box(17);
  EXPECT_GT(sheet525.Count(left, outsideTop, right, outsideBottom, true), 50);
  EXPECT_EQ(sheet525.Count(left, outsideTop, right, outsideBottom, false), 0);
  EXPECT_GT(sheet525.Count(left, insideTop, right, insideBottom, false), 50);
  EXPECT_EQ(sheet525.Count(left, insideTop, right, insideBottom, true), 0);
  EXPECT_EQ(sheet525.Count(left, gapTop, right, gapBottom, true), 0)
      << "inside label 5 of the 5.25-inch sheet";

  const Image sheet35 = Proof(page, DiskSize::Size35, "35.png");
  EXPECT_GT(sheet35.Count(left, gapTop, right, gapBottom, true), 30);
  EXPECT_EQ(sheet35.Count(left, gapTop, right, gapBottom, false), 0);
  EXPECT_EQ(sheet35.Count(left, outsideTop, right, outsideBottom, true), 0)
      << "inside label 1 of the 3.5-inch sheet";
}

TEST_F(ProofTest, EachLineIsJudgedAgainstItsOwnLabel) {
  // A name line 12 lines of 5/48 inch below its label's title at row 6 (1.625 inch): at 2.875
  // inches, inside the label below.
  const std::string belowTitle = "\x1B&a6R\x1B&a1CTITLE\x1B&l5C" + pcl_bytes::Repeat("\r\n", 12) + "NAME";
  struct Case {
    const char* what;
    std::string bytes;
    DiskSize sheet;
    int lines, outside;
  };
  const std::vector<Case> cases = {
      {"one line inside a label", "\x1B&a6R\x1B&a5CTITLE", DiskSize::Size525, 1, 0},
      {"a name line inside the label below is outside its own", belowTitle, DiskSize::Size525, 2, 1},
      {"the same inside its own label", "\x1B&a6R\x1B&a1CTITLE\x1B&l5C\r\n\r\nNAME", DiskSize::Size525, 2, 0},
      // Row 15 is where a start row of 6 puts label 3; a start row of 15, label 1, would print
      // the same, and the lower start row is taken.
      {"a header belongs to the label placed there", "\x1B&a15R\x1B&a1CTHREE\x1B&l5C\r\nNAME",
       DiskSize::Size525, 2, 0},
      // Names start where their label's header does: the right-hand ones after a move to
      // column 42 (label 2 at the left margin 3), the others at the left margin.
      {"names follow the header of their column",
       "\x1B&a6R\x1B&a1CLEFT\x1B&a6R\x1B&a42CRIGHT\x1B&a1L\x1B&l5C\r\nLNAME\x1B&a42CRNAME" +
           pcl_bytes::Repeat("\r\n", 10) + "\x1B&a42CLOW",
       DiskSize::Size525, 5, 1},
      {"a line before any header belongs to the label it starts in", "\x1B&a1470VFIRST\r\n\r\n\r\nLOWER",
       DiskSize::Size525, 2, 1},
      {"above the stock", "\x1B&a0R\x1B&a5CTITLE", DiskSize::Size525, 1, 1},
      {"a font change does not break a line", "\x1B&a6R\x1B&a5CAB\x1B(s3BCD\x1B(s0BEF", DiskSize::Size525, 1,
       0},
      {"a move breaks it", "\x1B&a6R\x1B&a5CAB\x1B&a45CCD", DiskSize::Size525, 2, 0},
      {"blanks are no line", "\x1B&a6R\x1B&a5C      ", DiskSize::Size525, 0, 0},
      // A baseline 3 points below 2.5 inches, the edge between the first two labels of the
      // 5.25-inch sheet: the capitals stand in both.
      {"astride two labels", "\x1B&a1470V\x1B&a5CEDGE", DiskSize::Size525, 1, 1},
      {"across the gap between two columns", "\x1B&a6R\x1B&a38CACROSS", DiskSize::Size525, 1, 1},
      {"a second page lies off this sheet", "\x0C\x1B&a6R\x1B&a5CNEXT", DiskSize::Size525, 1, 1},
  };
  for (const Case& c : cases) {
    const std::vector<LineCount> counts = Counts(c.bytes, c.sheet);
    ASSERT_FALSE(counts.empty()) << c.what;
    EXPECT_EQ(counts.back().lines, c.lines) << c.what;
    EXPECT_EQ(counts.back().outside, c.outside) << c.what;
  }
}

// For a print of its own the program says where it placed the labels; the print alone would
// put a lone label 1 at start row 15 on label 3.
TEST_F(ProofTest, APlacementTheProgramGivesDecidesTheLabels) {
  const std::string bytes = "\x1B&a15R\x1B&a1CONE\x1B&l5C\r\nNAME";
  EXPECT_EQ(Counts(bytes, DiskSize::Size525).at(0).outside, 0);
  EXPECT_EQ(Counts(bytes, DiskSize::Size525, Placement{15, 3}).at(0).outside, 2)
      << "both lines lie in label 3, not in label 1";
}

TEST_F(ProofTest, AProofPageMatchesItsGoldenImage) {
  const std::string bytes = PrintedPage([](Program& program) {
    program.settings.diskSize = DiskSize::Size35;
    program.settings.addComment = true;
    FillLabel(program, 1, "UTILITIES", {{"GAMES", true}, {"README.TXT"}, {"SETUP.EXE"}}, 0xCD, "Disk 1 of 2");
    FillLabel(program, 5, "Letters & Co.", {{"DRAFTS", true}, {"MEMO.DOC"}, {"JUNE.TXT"}, {"JULY.TXT"}}, 0xC4,
              "1994");
  });
  const PclPage page = Pages(bytes).at(0);
  const Image image = Proof(page, DiskSize::Size35);
  const std::string golden = std::string(TAGMORA_SOURCE_DIR) + "/tests/golden/proof_35.png";
  if (std::getenv("TAGMORA_UPDATE_GOLDEN") != nullptr)
    std::filesystem::copy_file(dir.path() + "/proof.png", golden,
                               std::filesystem::copy_options::overwrite_existing);
  const Image expected = Image::Load(golden);
  ASSERT_EQ(expected.width, image.width) << "no golden image at " << golden;
  ASSERT_EQ(expected.height, image.height);
  // Anti-aliasing may differ by a few levels between Cairo builds; a pixel counts as different
  // when a channel moves by more than a quarter of its range.
  int different = 0;
  int inked = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      inked += !expected.White(x, y);
      different += std::abs(image.Red(x, y) - expected.Red(x, y)) > 64 ||
                   std::abs(image.Green(x, y) - expected.Green(x, y)) > 64 ||
                   std::abs(image.Blue(x, y) - expected.Blue(x, y)) > 64;
    }
  EXPECT_GT(inked, 5000) << "the golden image shows the page";
  EXPECT_LT(different, inked / 100) << different << " of " << inked << " inked pixels differ";
}

// A proof is written with a palette of the page's colours and their blends with the paper, four
// bits a pixel: a full page is a third of what it takes in RGB.
TEST_F(ProofTest, AProofIsAPaletteImageOfThePagesColours) {
  const std::string bytes = PrintedPage([](Program& program) {
    for (int n = 1; n <= 12; ++n) FillLabel(program, n, "DISK", NumberedNames(45));
  });
  const std::vector<PclPage> pages = Pages(bytes);
  const Image image = Proof(pages.at(0), DiskSize::Size525);
  ASSERT_EQ(image.width, 1275);
  std::string png;
  ASSERT_EQ(ReadWholeFile(dir.path() + "/proof.png", size_t{1} << 20, png), WholeFile::Read);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[24], 4) << "bits a pixel";
  EXPECT_EQ(png[25], 3) << "a palette image";
  const size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  const auto length = static_cast<size_t>(static_cast<uint8_t>(png[plte - 1]));
  ASSERT_EQ(length, 16u * 3) << "16 entries";
  const auto entry = [&](size_t i) {
    return std::tuple<int, int, int>{static_cast<uint8_t>(png[plte + 4 + i * 3]),
                                     static_cast<uint8_t>(png[plte + 5 + i * 3]),
                                     static_cast<uint8_t>(png[plte + 6 + i * 3])};
  };
  EXPECT_EQ(entry(0), std::make_tuple(255, 255, 255)) << "the paper";
  // Each ink ends its ramp of five: black, the red of text off the labels, the outlines' grey.
  EXPECT_EQ(entry(5), std::make_tuple(0, 0, 0));
  EXPECT_EQ(entry(10), std::make_tuple(217, 0, 0));
  EXPECT_EQ(entry(15), std::make_tuple(199, 199, 199));
  EXPECT_GT(image.Count(0, 0, 1275, 1650, false), 10000) << "the names are there, in black";
  EXPECT_LT(png.size(), 60000u) << "the same page in RGB took 119 KB";
}

TEST_F(ProofTest, TheSinkWritesOnePngPerPage) {
  // A full 3.5-inch sheet: the name lines of the bottom row run past the text area onto a
  // second page, which is all red.
  const std::string full = PrintedPage([](Program& program) {
    program.settings.diskSize = DiskSize::Size35;
    for (int n = 1; n <= 9; ++n) FillLabel(program, n, "DISK", NumberedNames(45));
  });
  std::unique_ptr<PrinterSink> sink = MakePngSink(CairoDrawing(), dir.path() + "/Proof.PNG", error);
  ASSERT_NE(sink, nullptr) << error;
  ASSERT_EQ(RunThrough(*sink, full, DiskSize::Size35), 0);
  const Image first = Image::Load(dir.path() + "/Proof.PNG");
  const Image second = Image::Load(dir.path() + "/Proof-2.PNG");
  ASSERT_EQ(first.width, 1275);
  ASSERT_EQ(second.width, 1275);
  EXPECT_GT(first.Count(0, 0, 1275, 1650, false), 1000);
  // Below the margin, where the note goes (the highest stock starts half an inch down).
  EXPECT_EQ(second.Count(0, kDpi / 2, 1275, 1650, false), 0) << "nothing on the second sheet is black";
  EXPECT_GT(second.Count(0, 0, 1275, 1650, true), 100);

  // The next run's page follows on.
  const std::string one =
      PrintedPage([](Program& program) { FillLabel(program, 1, "NEXT", NumberedNames(1)); });
  ASSERT_EQ(RunThrough(*sink, one, DiskSize::Size525), 0);
  EXPECT_EQ(Image::Load(dir.path() + "/Proof-3.PNG").width, 1275);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Proof-4.PNG"));
}

// A page the program notes is judged by where the program placed its labels, and advised by
// laying it out again: label 1 alone at start row 15 lies in label 3's place, wholly outside
// label 1, though a print file of it would be taken for label 3. It fits from start row 3
// (its title's capitals 7.3 points above a baseline 45 + 12 x 3 points down, below the top
// edge at 72) to 8 (its second name line's baseline at 72 + 12 x 8 + 1.2 points of descent
// above 180), and with left margins 1 to 3 (the 38-character separator at column
// max(margin - 2, 0) ends by 301.5 points).
TEST_F(ProofTest, APageTheProgramNotesIsJudgedByItsPlacementAndAdvised) {
  LabelPage labels;
  Settings settings;
  const std::string bytes = PrintedPage([&](Program& program) {
    program.settings.startRow525 = 15;
    FillLabel(program, 1, "ALONE", NumberedNames(7));
    labels = program.page;
    settings = program.settings;
  });
  for (const bool noted : {true, false}) {
    const std::vector<std::string> lines =
        ProofReport(dir.path() + "/noted.png", labels, settings, bytes, noted);
    if (noted) {
      EXPECT_EQ(
          lines,
          (std::vector<std::string>{
              "page 1: 4 of 4 text lines outside their own label",
              "page 1: fits best with start row 4 and left margin 2, and with start row 3\u20138 and left "
              "margin 1\u20133 (F6, Set 5\u00BC\" Label Margins)"}));
      // The count and the advice in the margin above the stock.
      const Image image = Image::Load(dir.path() + "/noted.png");
      EXPECT_GT(image.Count(30, 20, 1200, 55, false), 500);
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"page 1: 0 of 4 text lines outside their own label"});
    }
  }
}

// What a filled label leaves out of the names that matched: past the 45 kept (counted, or
// counted until the count stopped short), and past the room of a label with a comment line.
TEST_F(ProofTest, TheNoteTellsWhatEachLabelLeavesOut) {
  const struct {
    DiskSize sheet;
    bool comment;
    int kept, pastList;
    bool open;
    const char* words;
  } cases[] = {
      {DiskSize::Size525, false, 45, 16, false, "45 of 61 names, 16 left out"},
      {DiskSize::Size525, false, 45, 0, false, ""},
      {DiskSize::Size525, false, 7, 0, false, ""},
      {DiskSize::Size525, true, 45, 0, false, "40 of 45 names, 5 left out"},
      {DiskSize::Size35, true, 45, 3, false, "42 of 48 names, 6 left out"},
      {DiskSize::Size35, true, 41, 0, false, ""},
      {DiskSize::Size525, false, 45, kNamesCountedMost - 45, true,
       "45 of more than 1000 names, the rest left out"},
      {DiskSize::Size525, false, 45, 3, true, "45 of more than 48 names, the rest left out"},
      {DiskSize::Size525, true, 45, 0, true, "40 of more than 45 names, the rest left out"},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t.program.settings.diskSize = c.sheet;
    t.program.settings.addComment = c.comment;
    FillLabel(t.program, 3, "MANY", NumberedNames(c.kept), 0xC4, "", c.pastList, c.open);
    FillLabel(t.program, 4, "", NumberedNames(c.kept), 0xC4, "", c.pastList, c.open);
    FillLabel(t.program, 5, "FEW", NumberedNames(2));
    const std::string what = std::to_string(c.kept) + "+" + std::to_string(c.pastList) +
                             (c.open ? " open" : "") + (c.comment ? " comment" : "");
    EXPECT_EQ(NamesLeftOut(t.program.page.entries[2], t.program.settings), c.words) << what;
    const PageNote note = NoteFor(t.program.page, t.program.settings);
    const std::string words = c.words;
    std::vector<std::string> expected;
    if (!words.empty()) expected = {"label 3 (MANY): " + words, "label 4: " + words};
    EXPECT_EQ(note.leftOut, expected) << what;
    EXPECT_TRUE(note.labels.empty()) << "a sheet's note lays out no label alone";
  }
}

// A proof's sheet tells the labels that leave names out in the margin below its labels, one a
// line, and the job's report after the page's count and advice; a label's accented title is told
// in UTF-8. All twelve labels of a sheet leaving names out take two columns there.
TEST_F(ProofTest, LabelsThatLeaveNamesOutAreToldBelowTheStock) {
  LabelPage labels;
  Settings settings;
  const std::string bytes = PrintedPage([&](Program& program) {
    FillLabel(program, 3, "MANY", NumberedNames(45), 0xC4, "", 16);
    FillLabel(program, 5, "Caf\x82", NumberedNames(45), 0xC4, "", 9, true);
    FillLabel(program, 7, "FEW", NumberedNames(3));
    labels = program.page;
    settings = program.settings;
  });
  const std::vector<std::string> lines = ProofReport(dir.path() + "/left.png", labels, settings, bytes);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"label 3 (MANY): 45 of 61 names, 16 left out",
                                      "label 5 (Caf\u00E9): 45 of more than 54 names, the rest left out"}));
  // The lowest labels end 10 inches down; below them, ink on the left half only.
  const int below = 10 * kDpi;
  const Image told = Image::Load(dir.path() + "/left.png");
  EXPECT_GT(told.Count(0, below + 2, 637, 1650, false), 200);
  EXPECT_EQ(told.Count(637, below + 2, 1275, 1650, false), 0);

  LabelPage full;
  const std::string fullBytes = PrintedPage([&](Program& program) {
    for (int n = 1; n <= 12; ++n)
      FillLabel(program, n, "A LONG TITLE OF THIRTY-SIX LETTERS!!", NumberedNames(45), 0xC4, "", 99);
    full = program.page;
  });
  const std::vector<std::string> fullLines = ProofReport(dir.path() + "/full.png", full, settings, fullBytes);
  ASSERT_GE(fullLines.size(), 12u);
  EXPECT_EQ(fullLines.back(),
            "label 12 (A LONG TITLE OF THIRTY-SIX LETTERS!!): 45 of 144 names, 99 left out");
  const Image both = Image::Load(dir.path() + "/full.png");
  EXPECT_GT(both.Count(0, below + 2, 637, 1650, false), 200);
  EXPECT_GT(both.Count(637, below + 2, 1275, 1650, false), 200);
  // Drawn smaller where a line would be wider than its column: nothing reaches the page's edge.
  EXPECT_EQ(both.Count(1275 - kDpi / 4, below + 2, 1275, 1650, false), 0);

  // A page that leaves nothing out draws nothing below its labels.
  LabelPage few;
  const std::string fewBytes = PrintedPage([&](Program& program) {
    FillLabel(program, 11, "FEW", NumberedNames(45));
    few = program.page;
  });
  ProofReport(dir.path() + "/few.png", few, settings, fewBytes);
  EXPECT_EQ(Image::Load(dir.path() + "/few.png").Count(0, below + 2, 1275, 1650, false), 0);
}

// The lines of names left out stand clear of every word of the page, as poppler reads the proof
// drawn into a PDF back: below the labels and the names spilled past the lowest ones, in more
// columns where the page leaves fewer rows there, or in the top margin when the names run to the
// foot of the page. A first line wider than the page is wrapped in the margin above the labels,
// and the lines in the top margin stand below it.
TEST_F(ProofTest, NamesLeftOutAreToldClearOfThePagesText) {
  struct Case {
    const char* what;
    DiskSize sheet;
    int startRow;
    std::vector<int> spilling;  // labels of 61 names
    bool inTopMargin;           // the lines after the first
  };
  const std::vector<int> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<Case> cases = {
      {"label 11 spills past the bottom row", DiskSize::Size525, 6, {11}, false},
      {"a 3.5-inch sheet of nine", DiskSize::Size35, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {"every label of a sheet", DiskSize::Size525, 6, twelve, false},
      // The names run to the foot of the text area: three rows are left below them, four in the
      // top margin.
      {"the lowest row's names to the foot", DiskSize::Size525, 11, {11, 12}, false},
      {"twelve lines, the names to the foot", DiskSize::Size525, 11, twelve, true},
  };
  // The first line's baseline is 0.3 inch down.
  constexpr double kNoteFirstLineBottomPt = 24;
  // What a first line may say, at its longest: wider than the page.
  const std::string kShortFirstLine = "page 1: the count and the advice";
  const std::string kLongFirstLine =
      "page 1: 132 of 132 text lines outside their own label; nothing fits; at best 12 lines stay outside "
      "their own label, best with start row 14 and left margin 15, and with start row 13\u201315 and left "
      "margin 14\u201315 (F6, Set 5\u00BC\" Label Margins)";
  const auto intersect = [](const PdfWord& a, const PdfWord& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
  };
  for (const Case& c : cases) {
    LabelPage labels;
    Settings settings;
    const std::string bytes = PrintedPage([&](Program& program) {
      program.settings.diskSize = c.sheet;
      SetMargins(program.settings, c.startRow, 3);
      for (const int n : c.spilling) FillLabel(program, n, "MANY", NumberedNames(45), 0xC4, "", 16);
      labels = program.page;
      settings = program.settings;
    });
    const PageNote pageNote = NoteFor(labels, settings);
    const PclPage page = Pages(bytes).at(0);
    LineJudge judge(*fonts, SheetStock(c.sheet));
    const PageVerdict verdict = judge.Judge(page, Placement{pageNote.startRow, pageNote.leftMargin});
    const auto wordsOf = [&](const std::string& name, const std::string& margin) {
      PagePainter painter(*fonts);
      int error = 0;
      const std::string path = dir.path() + "/" + name;
      std::unique_ptr<PdfWriter> pdf = CairoDrawing().PdfFile(path, kLetter, *fonts, error, nullptr);
      EXPECT_NE(pdf, nullptr) << error;
      if (!pdf) return std::vector<PdfWord>{};
      pdf->AddPage([&](PageCanvas& canvas) {
        painter.DrawProof(canvas, page, SheetStock(c.sheet).Labels(), verdict.runOutside, margin, kLetter);
      });
      EXPECT_EQ(pdf->Commit(), 0);
      const std::vector<std::vector<PdfWord>> pages = PdfWords(path);
      return pages.empty() ? std::vector<PdfWord>{} : pages[0];
    };
    const std::vector<PdfWord> pageWords = wordsOf("plain.pdf", "");
    ASSERT_GT(pageWords.size(), 20u) << c.what;
    const auto among = [](const std::vector<PdfWord>& words, const PdfWord& word) {
      return std::any_of(words.begin(), words.end(), [&](const PdfWord& other) {
        return other.text == word.text && std::abs(other.xMin - word.xMin) < 0.01 &&
               std::abs(other.yMin - word.yMin) < 0.01;
      });
    };
    // The words a note adds to the page.
    const auto noted = [&](const std::string& name, const std::string& note) {
      std::vector<PdfWord> added;
      for (const PdfWord& word : wordsOf(name, note))
        if (!among(pageWords, word)) added.push_back(word);
      return added;
    };
    double usualHeight = 0;  // of the short first line's words
    for (const std::string& firstLine : {kShortFirstLine, kLongFirstLine}) {
      SCOPED_TRACE(firstLine == kShortFirstLine ? "a short first line" : "a first line wider than the page");
      std::string note = firstLine;
      for (const std::string& line : pageNote.leftOut) note += "\n" + line;
      const std::vector<PdfWord> firstWords = noted("first.pdf", firstLine);
      const std::vector<PdfWord> noteWords = noted("noted.pdf", note);
      // Every word of the note is there to read, on the page.
      std::string told;
      for (const PdfWord& word : noteWords) told += word.text + " ";
      for (const std::string& line : pageNote.leftOut) {
        EXPECT_NE(told.find(line.substr(0, line.find(' ', 7))), std::string::npos) << c.what << ": " << line;
      }
      size_t expectedWords = 0;
      for (size_t at = 0; at < note.size(); ++at) expectedWords += note[at] == ' ' || note[at] == '\n';
      EXPECT_EQ(noteWords.size(), expectedWords + 1) << c.what << ": " << told;
      // Drawn smaller only where a column needs it, and never much smaller than the first line.
      const double firstHeight = noteWords.front().yMax - noteWords.front().yMin;
      if (firstLine == kShortFirstLine) usualHeight = firstHeight;
      const double labelsTop = SheetStock(c.sheet).Labels().front().y;
      for (const PdfWord& word : noteWords) {
        if (among(firstWords, word)) {
          EXPECT_LT(word.yMax, labelsTop)
              << c.what << ": the first line's " << word.text << " at " << word.yMin;
          // A quarter inch from the page's right edge, as from its left.
          EXPECT_LE(word.xMax, kLetter.widthPt - 18 + 0.5) << c.what << ": " << word.text;
          // Wrapped, not drawn smaller to fit.
          EXPECT_NEAR(word.yMax - word.yMin, usualHeight, 0.02 * usualHeight) << c.what << ": " << word.text;
        } else {
          EXPECT_GT(word.yMin, kNoteFirstLineBottomPt) << c.what << ": " << word.text;
          // Under a first line of two rows the top margin holds no more rows than the foot of
          // any of these pages.
          if (firstLine == kShortFirstLine) {
            EXPECT_EQ(word.yMax < labelsTop, c.inTopMargin)
                << c.what << ": " << word.text << " at " << word.yMin;
          }
        }
        EXPECT_GE(word.yMax - word.yMin, 0.6 * firstHeight) << c.what << ": " << word.text;
        EXPECT_LE(word.xMax, kLetter.widthPt) << c.what << ": " << word.text;
        EXPECT_LE(word.yMax, kLetter.heightPt) << c.what << ": " << word.text;
        for (const PdfWord& other : pageWords) {
          EXPECT_FALSE(intersect(word, other))
              << c.what << ": the note's '" << word.text << "' at " << word.xMin << "," << word.yMin
              << " lies on '" << other.text << "' at " << other.xMin << "," << other.yMin;
        }
        for (const PdfWord& other : noteWords) {
          EXPECT_TRUE(&other == &word || !intersect(word, other))
              << c.what << ": the note's '" << word.text << "' at " << word.xMin << "," << word.yMin
              << " lies on its '" << other.text << "' at " << other.xMin << "," << other.yMin;
        }
      }
    }
  }
}

// At start row 15 the print of labels 1 and 12 puts label 1 where label 3 goes, and label 12's
// header on a second page: only with that page is it plain which start row the print was made
// with, so --render reads the placement from all the sheet's pages. Moved up, label 12 comes
// back to the first page and both fit from start row 3 to 8, as label 1 alone does (label
// 12's rows lie 45 rows, 7.5 inches, below label 1's, as its label does), and from left margin
// 2 to 3 (at margin 1 the right-hand label starts at column 40 plus 1/20 inch, 309.6 points,
// short of its edge at 310.5).
TEST_F(ProofTest, RenderPlacesASheetByAllItsPages) {
  const std::string bytes = PrintedPage([&](Program& program) {
    program.settings.startRow525 = 15;
    FillLabel(program, 1, "FIRST", NumberedNames(7));
    FillLabel(program, 12, "LAST", NumberedNames(7));
  });
  const CommandOutcome done = RenderCommand({dir.File("LPT1.PCL", bytes), dir.path() + "/out.pdf"}, Linked());
  ASSERT_EQ(done.status, 0) << done.error;
  EXPECT_EQ(done.out,
            "page 1: 4 of 4 text lines outside their own label\n"
            "page 1: fits with start row 3\u20138 and left margin 2 (F6, Set 5\u00BC\" Label Margins)\n"
            "page 2: 2 of 2 text lines outside their own label\n"
            "page 3: 2 of 2 text lines outside their own label\n");
}

TEST_F(ProofTest, TheRenderCommand) {
  const std::string full = PrintedPage([](Program& program) {
    program.settings.diskSize = DiskSize::Size35;
    for (int n = 1; n <= 9; ++n) FillLabel(program, n, "DISK", NumberedNames(45));
  });
  const std::string input = dir.File("LPT1.PCL", full);
  CommandOutcome done = RenderCommand({input, dir.path() + "/out.pdf", "--sheet", "3.5"}, Linked());
  EXPECT_EQ(done.status, 0) << done.error << done.out;
  EXPECT_EQ(done.error, "");
  // Two pages; everything on the second is off the sheet: the last two name lines of the three
  // bottom labels. The advice for the sheet follows its first page's count.
  const std::regex report(
      "page 1: ([0-9]+) of ([0-9]+) text lines outside their own label\n"
      "page 1: fits with start row [0-9]+(\u2013[0-9]+)? and left margin [0-9]+(\u2013[0-9]+)? "
      "\\(F6, Set 3\u00BD\" Label Margins\\)\n"
      "page 2: 6 of 6 text lines outside their own label\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(done.out, m, report)) << done.out;
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_EQ(PdfWords(dir.path() + "/out.pdf").size(), 2u);

  done = RenderCommand({input, dir.path() + "/out.png"}, Linked());
  EXPECT_EQ(done.status, 0) << done.error << done.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/out-2.png"));

  done = RenderCommand({input, dir.path() + "/x.png", "--sheet=3.5"}, Linked());
  EXPECT_EQ(done.status, 0) << done.error << done.out;

  // --help (-h) answers wherever it stands, with the usage, and nothing is read or drawn.
  const std::vector<std::vector<std::string>> helps = {
      {"--help"}, {input, dir.path() + "/help.pdf", "-h"}, {"--sheet=3.5", "--help", "x.txt"}};
  for (const std::vector<std::string>& asked : helps) {
    done = RenderCommand(asked, Linked());
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(done.out.starts_with("Usage: tagmora --render PRINTFILE")) << done.out;
    EXPECT_EQ(done.error, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/help.pdf"));

  // A failure is one line; a command line --render cannot take is status 2, its problem and a
  // line pointing at the help.
  struct Failure {
    std::vector<std::string> arguments;
    int status;
    std::string problem;
  };
  const std::vector<Failure> failures = {
      {{dir.path() + "/missing.pcl", dir.path() + "/x.pdf"}, 1, "no such file"},
      {{dir.path(), dir.path() + "/x.pdf"}, 1, "not a regular file"},
      {{input, dir.path() + "/no/folder/x.pdf"}, 1, "cannot be written"},
      {{input, "x.txt"}, 2, "--render: the output file ends in .pdf or .png, not 'x.txt'"},
      {{input}, 2, "--render: needs a print file and an output file (OUT.pdf or OUT.png)"},
      {{input, "x.pdf", "y.pdf"}, 2, "--render: takes one print file and one output file, not 'y.pdf' too"},
      {{input, "x.pdf", "--sheet", "8"}, 2, "--render: --sheet takes 5.25 or 3.5, not '8'"},
      {{input, "x.pdf", "--sheet"}, 2, "--render: option --sheet needs a value"},
      {{input, "x.pdf", "--sheet", "3.5", "--sheet=3.5"}, 2, "--render: option --sheet given twice"},
      // A print file whose name begins with "-" follows "--".
      {{"-old.pcl", "x.pdf"}, 2, "--render: unknown option '-old.pcl'"},
      {{input, "x.pdf", "--sheet", "--help"}, 2, "--render: option --sheet needs a value"},
  };
  for (const Failure& f : failures) {
    done = RenderCommand(f.arguments, Linked());
    EXPECT_EQ(done.status, f.status) << f.problem;
    EXPECT_EQ(done.out, "");
    EXPECT_NE(done.error.find(f.problem), std::string::npos) << done.error;
    const std::string end = f.status == 2 ? "\nTry 'tagmora --render --help' for more information.\n" : "\n";
    EXPECT_TRUE(done.error.ends_with(end)) << done.error;
    EXPECT_EQ(std::count(done.error.begin(), done.error.end(), '\n'), f.status == 2 ? 2 : 1) << done.error;
  }
}

// --render writes over neither its print file, the settings file nor a disk, by any name: such a
// command fails in one line before anything is written.
TEST_F(ProofTest, RenderNeverWritesOverItsPrintFileOrADisk) {
  const std::string bytes = PrintedPage([](Program& program) {
    program.settings.startRow525 = 15;  // two pages: the last labels run off the sheet
    for (int n = 1; n <= 12; ++n) FillLabel(program, n, "DISK", NumberedNames(45));
  });
  const std::string input = dir.File("LPT1.PCL", bytes);
  const std::string named = dir.File("print.png", bytes);
  const std::string settings = dir.File("TAGMORA.DTA", std::string(24, '\1'));
  Shell("mformat -f 360 -C -i " + Quoted(dir.path() + "/disk.png") + " ::");
  std::filesystem::create_symlink(input, dir.path() + "/link.pdf");
  std::filesystem::create_symlink(settings, dir.path() + "/kept-2.png");
  const struct {
    std::string print, output, refusal;
  } cases[] = {
      {named, named, named + " is the print file " + named},
      {input, dir.path() + "/link.pdf", dir.path() + "/link.pdf is the print file " + input},
      {input, dir.path() + "/disk.png", dir.path() + "/disk.png is a disk image"},
      {input, dir.path() + "/kept.png", dir.path() + "/kept-2.png is the settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::vector<uint8_t> disk = FileBytes(dir.path() + "/disk.png");
    const CommandOutcome done = RenderCommand({c.print, c.output}, Linked(), {SettingsFileKept(settings)});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.error.rfind("tagmora: " + c.refusal, 0), 0u) << done.error;
    EXPECT_EQ(std::count(done.error.begin(), done.error.end(), '\n'), 1) << done.error;
    EXPECT_EQ(dir.Read("LPT1.PCL"), bytes);
    EXPECT_EQ(dir.Read("print.png"), bytes);
    EXPECT_EQ(dir.Read("TAGMORA.DTA"), std::string(24, '\1'));
    EXPECT_EQ(FileBytes(dir.path() + "/disk.png"), disk);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/kept.png"));
  }
}

// --render knows how many pages it draws before it writes the first: a later page's name past
// them may be anything, a link to a disk among them.
TEST_F(ProofTest, RenderJudgesOnlyThePagesItWillWrite) {
  const std::string one = dir.File(
      "one.pcl", PrintedPage([](Program& program) { FillLabel(program, 1, "DISK", NumberedNames(3)); }));
  const std::string several = dir.File("several.pcl", PrintedPage([](Program& program) {
                                         program.settings.startRow525 =
                                             15;  // the last labels run off the sheet
                                         for (int n = 1; n <= 12; ++n)
                                           FillLabel(program, n, "DISK", NumberedNames(45));
                                       }));
  const std::string disk = dir.path() + "/disk.img";
  Shell("mformat -f 360 -C -i " + Quoted(disk) + " ::");
  const std::vector<uint8_t> diskBytes = FileBytes(disk);
  for (const char* page : {"one-2.png", "one-3.png", "several-2.png"})
    std::filesystem::create_symlink(disk, dir.path() + "/" + page);

  const CommandOutcome written = RenderCommand({one, dir.path() + "/one.png"}, Linked(), {});
  EXPECT_EQ(written.status, 0) << written.error;
  EXPECT_EQ(written.out.find("page 2"), std::string::npos) << written.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/one.png"));

  const CommandOutcome refused = RenderCommand({several, dir.path() + "/several.png"}, Linked(), {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.error,
            "tagmora: " + dir.path() + "/several-2.png is a disk image (nothing is written over one)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/several.png"));
  EXPECT_EQ(FileBytes(disk), diskBytes);
}

}  // namespace
}  // namespace tagmora::testing
