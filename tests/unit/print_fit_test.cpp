// Whether the sheet lands on the stock, judged independently of the program's own layout
// arithmetic: the printed page drawn to a PDF, the words' boxes read back by poppler's
// pdftotext, each word given to its label by its text (every label's title and names carry the
// label's letter) and judged against the label outlines worked out here from the stock maker's
// numbers. The program's own counts, its advice and what batch --fit prints are held to that
// measure; the advice's arithmetic and the placement read back from a print are tested on
// their own below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>

#include "platform/canvas/cairo_drawing.h"
#include "print/label_renderer.h"
#include "print_pages_fixture.h"
#include "proof/fit_advice.h"
#include "proof/layout_fits.h"
#include "proof/line_judge.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"
#include "proof/render_command.h"
#include "proof_image.h"
#include "setup/setup_texts.h"
#include "support/batch_outcome.h"
#include "support/linked_modules.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

constexpr int kDpi = 150;

// Label n's letter: A for label 1, B for label 2...
char Letter(int n) {
  return static_cast<char>('A' + n - 1);
}

// Every label of the sheet full: the title DISKA, DISKB..., 45 names FA01.TXT, FA02.TXT... (some
// of them directories), the solid separator.
void FillSheet(Program& program, DiskSize sheet) {
  program.settings.diskSize = sheet;
  for (int n = 1; n <= PositionCount(sheet); ++n) {
    std::vector<Name> names;
    for (int i = 1; i <= 45; ++i)
      names.push_back(
          {std::string("F") + Letter(n) + (i < 10 ? "0" : "") + std::to_string(i) + ".TXT", i % 9 == 0});
    FillLabel(program, n, std::string("DISK") + Letter(n), names);
  }
}

std::string PrintedSheet(DiskSize sheet, int startRow = 0, int leftMargin = 0) {
  return PrintedPage([&](Program& program) {
    FillSheet(program, sheet);
    if (startRow != 0) SetMargins(program.settings, startRow, leftMargin);
  });
}

struct Count {
  int lines = 0;
  int outside = 0;
};

// The lines of a drawn print as poppler reads them, judged against the maker's outlines. A word
// belongs to the label its letter names; a separator (no letter) to the label whose title
// starts where it does, nearest above it. A line is a label's words on one baseline; it is
// outside when one of its words' boxes leaves the label, when a word of it is cut short (a name
// without its ".TXT", a separator shorter than the page's longest), or when it is on a later
// page (unless each page is a sheet of its own: a batch run's).
Count PopplerCount(const std::string& pdf, DiskSize sheet, bool pagesAreSheets = false) {
  const Stock& stock = StockOf(sheet);
  Count count;
  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
  for (size_t page = 0; page < pages.size(); ++page) {
    std::map<int, PdfWord> titles;  // by label
    for (const PdfWord& word : pages[page])
      if (word.text.starts_with("DISK")) titles[word.text[4] - 'A' + 1] = word;
    const auto characters = [](const std::string& text) {
      return std::count_if(text.begin(), text.end(),
                           [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; });
    };
    std::ptrdiff_t separator = 0;  // the longest separator's characters
    for (const PdfWord& word : pages[page])
      if (!word.text.starts_with("DISK") && !word.text.starts_with("F"))
        separator = std::max(separator, characters(word.text));
    std::map<std::pair<int, long>, bool> lines;  // (label, baseline) -> outside
    for (const PdfWord& word : pages[page]) {
      int label = 0;
      if (word.text.starts_with("DISK")) label = word.text[4] - 'A' + 1;
      if (word.text.starts_with("F")) label = word.text[1] - 'A' + 1;
      if (label == 0) {
        double nearest = 1e9;
        for (const auto& [n, title] : titles) {
          const double above = word.yMin - title.yMin;
          if (std::abs(title.xMin - word.xMin) < 0.5 && above > 0 && above < nearest) {
            nearest = above;
            label = n;
          }
        }
      }
      if (label == 0) {
        ADD_FAILURE() << "no label for the word \"" << word.text << "\" at " << word.xMin << ", "
                      << word.yMin;
        continue;
      }
      const Stock::Box box = stock.Label(label);
      constexpr double kSlack = 0.01;
      const bool cut = word.text.starts_with("F")
                           ? !word.text.ends_with(".TXT")
                           : !word.text.starts_with("DISK") && characters(word.text) < separator;
      const bool inside = (page == 0 || pagesAreSheets) && !cut && word.xMin >= box.left - kSlack &&
                          word.xMax <= box.right + kSlack && word.yMin >= box.top - kSlack &&
                          word.yMax <= box.bottom + kSlack;
      bool& outside = lines[{label, std::lround(word.yMax * 100)}];
      outside = outside || !inside;
    }
    for (const auto& [line, outside] : lines) {
      ++count.lines;
      count.outside += outside ? 1 : 0;
    }
  }
  return count;
}

// The print drawn by the PDF destination.
std::string DrawnPdf(const TempDir& dir, const std::string& bytes, DiskSize sheet, const std::string& name) {
  const std::string pdf = dir.path() + "/" + name;
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  EXPECT_EQ(RunThrough(*sink, bytes, sheet), 0);
  return pdf;
}

// What the PNG destination says of a full sheet the program prints at the defaults: the job's
// report lines; the proof is DIR/proof.png.
std::vector<std::string> SheetProofReport(const TempDir& dir, DiskSize sheet) {
  LabelPage page;
  Settings settings;
  const std::string bytes = PrintedPage([&](Program& program) {
    FillSheet(program, sheet);
    page = program.page;
    settings = program.settings;
  });
  return ProofReport(dir.path() + "/proof.png", page, settings, bytes);
}

Count ReportedCount(const std::string& line) {
  std::smatch m;
  static const std::regex kCount("page [0-9]+: ([0-9]+) of ([0-9]+) text lines outside their own label");
  if (!std::regex_match(line, m, kCount)) {
    ADD_FAILURE() << "not a page's count: " << line;
    return {};
  }
  return {std::stoi(m[2]), std::stoi(m[1])};
}

struct Block {
  int rowFrom = 0, rowTo = 0, marginFrom = 0, marginTo = 0;
  bool operator==(const Block&) const = default;
};

// The values of an advice line that fits: its block, and the pair it names best (nothing when it
// names none).
Block AdvisedBlock(const std::string& line, std::optional<Placement>* best = nullptr) {
  std::smatch m;
  static const std::regex kFits(
      "page [0-9]+: fits (best with start row ([0-9]+) and left margin ([0-9]+)(, and )?)?"
      "(with start row ([0-9]+)(\u2013([0-9]+))? and left margin ([0-9]+)(\u2013([0-9]+))? )?"
      "\\(F6, Set (5\u00BC|3\u00BD)\" Label Margins\\)");
  if (!std::regex_match(line, m, kFits) || (!m[1].matched && !m[5].matched) ||
      (m[1].matched && m[5].matched && !m[4].matched)) {
    ADD_FAILURE() << "not advice that fits: " << line;
    return {};
  }
  if (best != nullptr)
    *best = m[1].matched ? std::optional<Placement>({std::stoi(m[2]), std::stoi(m[3])}) : std::nullopt;
  if (!m[5].matched) return {std::stoi(m[2]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[3])};
  const int rowFrom = std::stoi(m[6]);
  const int marginFrom = std::stoi(m[9]);
  return {rowFrom, m[8].matched ? std::stoi(m[8]) : rowFrom, marginFrom,
          m[11].matched ? std::stoi(m[11]) : marginFrom};
}

TEST(StockFitTest, TwelveFullLabelsAtTheDefaultsAreCountedAsPopplerCountsThem) {
  TempDir dir;
  const std::string bytes = PrintedSheet(DiskSize::Size525);
  const Count poppler = PopplerCount(DrawnPdf(dir, bytes, DiskSize::Size525, "page.pdf"), DiskSize::Size525);
  const std::vector<std::string> report = SheetProofReport(dir, DiskSize::Size525);
  ASSERT_EQ(report.size(), 2u);
  const Count proof = ReportedCount(report[0]);
  const CommandOutcome rendered =
      RenderCommand({dir.File("LPT1.PCL", bytes), dir.path() + "/render.png"}, Linked());
  ASSERT_EQ(rendered.status, 0) << rendered.error;
  const Count render = ReportedCount(rendered.out.substr(0, rendered.out.find('\n')));
  std::printf(
      "12 full 5.25-inch labels at start row 6, left margin 3: outside %d of %d lines (PNG proof), "
      "%d of %d (--render), %d of %d (poppler)\n",
      proof.outside, proof.lines, render.outside, render.lines, poppler.outside, poppler.lines);
  EXPECT_EQ(poppler.lines, 12 * 11) << "a title, a separator and 9 name lines each";
  EXPECT_EQ(proof.lines, poppler.lines);
  EXPECT_LE(std::abs(proof.outside - poppler.outside), 2);
  EXPECT_EQ(render.outside, proof.outside) << "a print file is judged as the program's own page";
  EXPECT_GT(poppler.outside, 12) << "every label runs into the one below";
}

// Label 1's eighth name line (its baseline 8 x 5/48 inch below the separator at row 7, 2.625
// inches down) lies wholly inside label 3 (2.5 to 4 inches): outside its own label, so red.
TEST(StockFitTest, ANameLineOfLabelOneInsideLabelThreeIsRed) {
  TempDir dir;
  SheetProofReport(dir, DiskSize::Size525);
  const Image image = Image::Load(dir.path() + "/proof.png");
  ASSERT_EQ(image.width, 1275);
  const double baseline = 36 + 7 * 12 + 9 + 8 * 7.5;  // points
  ASSERT_GT(baseline - 5, StockOf(DiskSize::Size525).Label(3).top);
  const int top = static_cast<int>((baseline - 4.5) / 72 * kDpi);
  const int bottom = static_cast<int>((baseline + 1.5) / 72 * kDpi);
  const int left = static_cast<int>(25.2 / 72 * kDpi);
  const int right = static_cast<int>((25.2 + 5 * 13 * 3.6) / 72 * kDpi);
  EXPECT_GT(image.Count(left, top, right, bottom, true), 100);
  EXPECT_EQ(image.Count(left, top, right, bottom, false), 0);
  // Label 3's own title, on the same label, stays black.
  const double title = 36 + 15 * 12 + 9;
  EXPECT_GT(image.Count(left, static_cast<int>((title - 7) / 72 * kDpi), right,
                        static_cast<int>((title + 1) / 72 * kDpi), false),
            50);
}

// The advice of the PNG destination for a full sheet at the defaults, every pair of values in
// it printed, the one it names best first: poppler finds every line inside its own label each
// time. --render, shifting the print's lines, advises the same block.
TEST(StockFitTest, EveryAdvisedStartRowAndLeftMarginFitsByPoppler) {
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    TempDir dir;
    const std::vector<std::string> report = SheetProofReport(dir, sheet);
    ASSERT_GE(report.size(), 2u) << SheetName(sheet);
    std::optional<Placement> best;
    const Block block = AdvisedBlock(report[1], &best);
    ASSERT_TRUE(best) << "the proof names no best values: " << report[1];
    const Count atBest = PopplerCount(
        DrawnPdf(dir, PrintedSheet(sheet, best->startRow, best->leftMargin), sheet, "best.pdf"), sheet);
    EXPECT_EQ(atBest.outside, 0) << SheetName(sheet) << ": the best values, " << report[1];
    const CommandOutcome rendered = RenderCommand(
        {dir.File("LPT1.PCL", PrintedSheet(sheet)), dir.path() + "/r.pdf", "--sheet", SheetName(sheet)},
        Linked());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rendered.out, m, std::regex("page 1: fits with [^\n]*"))) << rendered.out;
    EXPECT_EQ(AdvisedBlock(m[0]), block) << SheetName(sheet) << ": " << m[0] << " / " << report[1];
    for (int row = block.rowFrom; row <= block.rowTo; ++row) {
      for (int margin = block.marginFrom; margin <= block.marginTo; ++margin) {
        const std::string pdf = DrawnPdf(dir, PrintedSheet(sheet, row, margin), sheet, "fit.pdf");
        const Count poppler = PopplerCount(pdf, sheet);
        std::printf("%s-inch sheet, advised start row %d, left margin %d: outside %d of %d lines (poppler)\n",
                    SheetName(sheet), row, margin, poppler.outside, poppler.lines);
        EXPECT_EQ(poppler.outside, 0)
            << SheetName(sheet) << " start row " << row << ", left margin " << margin;
        EXPECT_EQ(poppler.lines, PositionCount(sheet) * (sheet == DiskSize::Size525 ? 11 : 17));
      }
    }
  }
}

// Folders DISKA, DISKB... as the disks of a batch run, each with 45 files FA01.TXT...
std::vector<std::string> SheetOfFolders(TempDir& dir, DiskSize sheet) {
  std::vector<std::string> disks;
  for (int n = 1; n <= PositionCount(sheet); ++n) {
    const std::string folder = std::string("DISK") + Letter(n);
    for (int i = 1; i <= 45; ++i)
      dir.File(folder + "/F" + Letter(n) + (i < 10 ? "0" : "") + std::to_string(i) + ".TXT", "");
    disks.push_back(dir.path() + "/" + folder);
  }
  return disks;
}

TEST(StockFitTest, BatchFitPrintsEverySheetInsideItsLabelsByPoppler) {
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    TempDir dir;
    std::vector<std::string> arguments{"--fit", "--sheet", SheetName(sheet), "-o", dir.path() + "/fit.pdf"};
    for (const std::string& disk : SheetOfFolders(dir, sheet)) arguments.push_back(disk);
    const BatchOutcome done = RunBatch(arguments);
    EXPECT_EQ(done.status, 0) << done.err;
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(done.out, m,
                         std::regex("page 1: printed with start row ([0-9]+) and left margin ([0-9]+), "
                                    "which fit the page and lie nearest the middle of the labels "
                                    "\\(start row [^\n]* fit\\)\n")))
        << done.out;
    // The proof of the sheet names the same values best.
    TempDir proofDir;
    std::optional<Placement> best;
    AdvisedBlock(SheetProofReport(proofDir, sheet).at(1), &best);
    EXPECT_EQ(best, (Placement{std::stoi(m[1]), std::stoi(m[2])})) << SheetName(sheet);
    const Count poppler = PopplerCount(dir.path() + "/fit.pdf", sheet);
    std::printf(
        "batch --fit, %s-inch sheet: start row %s, left margin %s; outside %d of %d lines (poppler)\n",
        SheetName(sheet), m[1].str().c_str(), m[2].str().c_str(), poppler.outside, poppler.lines);
    EXPECT_EQ(poppler.outside, 0) << SheetName(sheet);
    EXPECT_EQ(poppler.lines, PositionCount(sheet) * (sheet == DiskSize::Size525 ? 11 : 17));
  }
}

// A run of more than a sheet is printed with one start row and left margin, as the printer's
// offset is the same for every sheet of a box: every line of both sheets inside its own label by
// poppler, both sheets placed alike (read back from the print), and said in one line.
TEST(StockFitTest, BatchFitPrintsEveryPageOfARunWithOneStartRowAndLeftMargin) {
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    TempDir first, second;
    std::vector<std::string> disks = SheetOfFolders(first, sheet);
    const std::vector<std::string> more = SheetOfFolders(second, sheet);
    disks.insert(disks.end(), more.begin(), more.begin() + 1);
    for (const char* output : {"fit.pdf", "fit.pcl"}) {
      std::vector<std::string> arguments{"--fit", "--sheet", SheetName(sheet), "-o",
                                         first.path() + "/" + output};
      arguments.insert(arguments.end(), disks.begin(), disks.end());
      const BatchOutcome done = RunBatch(arguments);
      EXPECT_EQ(done.status, 0) << done.err;
      std::smatch m;
      ASSERT_TRUE(
          std::regex_match(done.out, m,
                           std::regex("pages 1\u20132: printed with start row ([0-9]+) and left margin "
                                      "([0-9]+), which fit every page and lie nearest the middle of the "
                                      "labels \\(start row [^\n]* fit\\)\n")))
          << done.out;
      const Placement chosen{std::stoi(m[1]), std::stoi(m[2])};
      if (std::string(output).ends_with(".pdf")) {
        const Count poppler = PopplerCount(first.path() + "/" + output, sheet, true);
        EXPECT_EQ(poppler.outside, 0) << SheetName(sheet);
        EXPECT_EQ(poppler.lines, (PositionCount(sheet) + 1) * (sheet == DiskSize::Size525 ? 11 : 17));
        continue;
      }
      // Each sheet's print from its reset on, its placement read back from its header lines.
      std::string error;
      const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
      PageFontMetrics metrics(*fonts);
      const std::string print = first.Read(output);
      const size_t secondSheet = print.find(
                                     "\x0C\x1B"
                                     "E") +
                                 3;
      for (const std::string& part : {print.substr(0, secondSheet), print.substr(secondSheet)}) {
        PclReader reader(metrics);
        reader.Feed(part);
        reader.Finish();
        HeaderSpots spots(LayoutFor(sheet));
        for (const PclPage& page : reader.TakePages()) spots.Add(LinesOf(page, *fonts));
        EXPECT_EQ(spots.Inferred(), chosen) << SheetName(sheet);
      }
    }
  }
}

// A lone label gets what a full sheet of its stock gets: the values that suit the stock best,
// not the middle of the many a single label fits.
TEST(StockFitTest, BatchFitGivesALoneLabelWhatAFullSheetGets) {
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    TempDir dir;
    const std::vector<std::string> disks = SheetOfFolders(dir, sheet);
    std::vector<std::string> full{"--fit", "--dry-run", "--sheet", SheetName(sheet)};
    full.insert(full.end(), disks.begin(), disks.end());
    const std::regex chosen("page 1: to be printed with (start row [0-9]+ and left margin [0-9]+),");
    std::smatch fullSheet, lone;
    const BatchOutcome sheetRun = RunBatch(full);
    ASSERT_TRUE(std::regex_search(sheetRun.out, fullSheet, chosen)) << sheetRun.out;
    const std::string last = std::to_string(PositionCount(sheet));
    const BatchOutcome loneRun =
        RunBatch({"--fit", "--dry-run", "--sheet", SheetName(sheet), "--start", last, disks.back()});
    ASSERT_TRUE(std::regex_search(loneRun.out, lone, chosen)) << loneRun.out;
    EXPECT_EQ(lone[1], fullSheet[1]) << SheetName(sheet) << ": " << loneRun.out;
  }
}

// A title of 36 capital Ws is wider than a 4-inch label wherever it is printed.
TEST(StockFitTest, BatchFitWhenNothingFitsPrintsTheClosestAndEndsWithStatusTwo) {
  TempDir dir;
  const std::string wide(36, 'W');
  dir.File(wide + "/A.TXT", "");
  const BatchOutcome done =
      RunBatch({"--fit", "--sheet", "5.25", "-o", dir.path() + "/out.pcl", dir.path() + "/" + wide});
  EXPECT_EQ(done.status, 2);
  EXPECT_TRUE(
      std::regex_match(done.out, std::regex("page 1: printed with start row [0-9]+ and left margin [0-9]+; "
                                            "nothing fits, and at best 1 line stays outside its own label, "
                                            "with start row [^\n]*\n")))
      << done.out;
  EXPECT_FALSE(dir.Read("out.pcl").empty()) << "the page is printed all the same";

  // Over two sheets, the fewest lines outside over the run, in one line.
  std::vector<std::string> arguments{
      "--fit", "--sheet", "5.25", "-o", dir.path() + "/two.pcl", dir.path() + "/" + wide};
  for (const std::string& disk : SheetOfFolders(dir, DiskSize::Size525)) arguments.push_back(disk);
  const BatchOutcome two = RunBatch(arguments);
  EXPECT_EQ(two.status, 2);
  EXPECT_TRUE(std::regex_match(
      two.out, std::regex("pages 1\u20132: printed with start row [0-9]+ and left margin [0-9]+; "
                          "nothing fits every page, and at best 1 line stays outside its own "
                          "label, with start row [^\n]*\n")))
      << two.out;
}

TEST(StockFitTest, BatchMarginsOverrideTheSettingsForTheRun) {
  TempDir dir;
  dir.File("DISKA/FA01.TXT", "");
  const BatchOutcome done = RunBatch({"--start-row", "2", "--left-margin=9", "--sheet", "3.5", "-o",
                                      dir.path() + "/out.pcl", dir.path() + "/DISKA"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "");
  // Label 1 at row 2, column 9 - 2; label 2 at 9 + 26, label 3 at 9 + 53.
  const std::string out = dir.Read("out.pcl");
  for (const std::string moved : {"\x1B&a2R\x1B&a7C", "\x1B&a2R\x1B&a35C", "\x1B&a2R\x1B&a62C"})
    EXPECT_NE(out.find(moved), std::string::npos) << moved.substr(1);
}

// --- The advice from moved lines ------------------------------------------------------------

// The advice of the program's own pages comes from one layout whose lines are moved to where
// each start row and left margin puts them. Held here to laying the page out again and reading
// it back with every pair, on both sheets, with and without comments, for pages that reach the
// printer's limits: lines cut at the right edge, a full sheet running onto a second page.
struct MovedLinesTest : ::testing::TestWithParam<std::tuple<DiskSize, bool>> {};

std::string SheetAndCommentsName(const ::testing::TestParamInfo<MovedLinesTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == DiskSize::Size525 ? "Sheet525" : "Sheet35") +
         (std::get<1>(info.param) ? "WithComments" : "WithoutComments");
}

TEST_P(MovedLinesTest, EveryPairFitsAsTheFullLayoutSays) {
  const auto [sheet, comments] = GetParam();
  std::string error;
  const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  const std::string wide(36, 'W');
  struct Page {
    const char* what;
    std::function<void(Program&)> fill;
  };
  const std::vector<Page> pages = {
      {"every label full",
       [](Program& program) {
         for (int n = 1; n <= PositionCount(program.settings.diskSize); ++n) {
           std::vector<Name> names;
           for (int i = 1; i <= 45; ++i)
             names.push_back({"WWWWWWWW.WW" + std::to_string(i % 10), i % 4 == 0});
           FillLabel(program, n, "DISK " + std::to_string(n), names, 0xC4, "A COMMENT");
         }
       }},
      {"the last label alone",
       [](Program& program) {
         FillLabel(program, PositionCount(program.settings.diskSize), "LONE", NumberedNames(3), 0xCD, "C");
       }},
      {"titles and comments wider than a label",
       [&](Program& program) {
         for (int n = 1; n <= PositionCount(program.settings.diskSize); ++n)
           FillLabel(program, n, wide, NumberedNames(45), '*', wide);
       }},
  };
  for (const Page& page : pages) {
    LabelPage filled;
    Settings settings;
    PrintedPage([&](Program& program) {
      program.settings.diskSize = sheet;
      program.settings.addComment = comments;
      page.fill(program);
      filled = program.page;
      settings = program.settings;
    });
    const Relayout relayout = NoteFor(filled, settings).relayout;
    const LabelStock& stock = SheetStock(sheet);
    int laidOutAgain = 0;
    const FitTable moved = FitsByLayout(relayout, *fonts, stock, &laidOutAgain);
    const FitTable full = FitsByFullLayout(relayout, *fonts, stock);
    const std::string what = std::string(SheetName(sheet)) + (comments ? ", comments, " : ", ") + page.what;
    for (int row = kMarginLowest; row <= kMarginHighest; ++row)
      for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
        EXPECT_EQ(moved.At(row, margin), full.At(row, margin))
            << what << ": start row " << row << ", left margin " << margin;
    EXPECT_EQ(laidOutAgain, 0) << what << ": every pair came from the moved lines";
  }
}

INSTANTIATE_TEST_SUITE_P(SheetsAndComments, MovedLinesTest,
                         ::testing::Combine(::testing::Values(DiskSize::Size525, DiskSize::Size35),
                                            ::testing::Bool()),
                         SheetAndCommentsName);

// The fitter's threads, and the caller that works out what still waits when it asks for the
// run's advice (every page, where no thread could be had), give each page and the run what the
// page's lines worked out alone with the drawing module's fonts give.
TEST(LabelFitterTest, ThePagesAdviceIsWhatEachPageAloneGives) {
  std::string error;
  const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  Settings settings;
  std::vector<Relayout> pages;
  for (int p = 0; p < 7; ++p) {
    LabelPage filled;
    PrintedPage([&](Program& program) {
      program.settings.addComment = p % 2 == 0;
      for (int n = 1; n <= PositionCount(program.settings.diskSize); n += 1 + p % 3)
        FillLabel(program, n, std::string(static_cast<size_t>(4 + 5 * p), 'W'), NumberedNames(5 * p + 3),
                  0xC4, "COMMENT " + std::to_string(p));
      filled = program.page;
      settings = program.settings;
    });
    pages.push_back(NoteFor(filled, settings).relayout);
  }
  const Relayout fullSheet = NoteFor(FullSheet(settings), settings).relayout;
  const LabelStock& stock = SheetStock(settings.diskSize);
  const DistanceTable distances = DistancesByLayout(fullSheet, *fonts, stock);
  const auto same = [](const Advice& a, const Advice& b) {
    return a.fits == b.fits && a.outside == b.outside && a.rowFrom == b.rowFrom && a.rowTo == b.rowTo &&
           a.marginFrom == b.marginFrom && a.marginTo == b.marginTo && a.best == b.best &&
           a.bestForStock == b.bestForStock;
  };
  FitTable outside;
  std::vector<Advice> alone;
  for (const Relayout& page : pages) {
    const FitTable fits = FitsByLayout(page, *fonts, stock);
    for (int row = kMarginLowest; row <= kMarginHighest; ++row)
      for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
        outside.At(row, margin) += fits.At(row, margin);
    alone.push_back(Advise(fits, distances));
  }
  for (const int threads : {0, 1, 2}) {
    std::unique_ptr<LabelFitter> fitter =
        LabelFitter::Start(testing::Linked(), fullSheet, settings.diskSize, error, threads);
    ASSERT_NE(fitter, nullptr) << threads << " threads: " << error;
    for (const Relayout& page : pages) {
      fitter->Add(page);
      EXPECT_FALSE(fitter->CannotWork(error)) << threads << " threads: " << error;
    }
    const std::optional<Advice> run = fitter->RunAdvice(error);
    ASSERT_TRUE(run) << threads << " threads: " << error;
    for (size_t i = 0; i < pages.size(); ++i) {
      const std::optional<Advice> page = fitter->AdviceFor(i, error);
      ASSERT_TRUE(page) << threads << " threads: " << error;
      EXPECT_TRUE(same(*page, alone[i]))
          << threads << " threads, page " << i + 1 << ": " << AdviceText(*page, DiskSize::Size525);
    }
    EXPECT_TRUE(same(*run, Advise(outside, distances)))
        << threads << " threads: " << AdviceText(*run, DiskSize::Size525);
  }
}

// A line that the printer's right edge cuts short is outside its label, though the ink it keeps
// lies inside: the labels of the right-hand column reach past the edge (by 4.5 points on the
// 5.25-inch sheet, 9 on the 3.5-inch one). A lone label there, full, printed with every left
// margin and drawn to a PDF: wherever poppler reads fewer characters than the label holds, the
// advice counts a line outside; some margin keeps them all and fits.
TEST(StockFitTest, ALineTheRightEdgeCutsShortIsOutside) {
  std::string error;
  const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    const int label = sheet == DiskSize::Size525 ? 2 : 3;
    const auto print = [&](int row, int margin, LabelPage* filled, Settings* settings) {
      return PrintedPage([&](Program& program) {
        program.settings.diskSize = sheet;
        std::vector<Name> names;
        for (int i = 1; i <= 45; ++i)
          names.push_back(
              {std::string("F") + Letter(label) + (i < 10 ? "0" : "") + std::to_string(i) + ".TXT"});
        FillLabel(program, label, std::string("DISK") + Letter(label), names);
        if (row != 0) SetMargins(program.settings, row, margin);
        if (filled != nullptr) *filled = program.page;
        if (settings != nullptr) *settings = program.settings;
      });
    };
    LabelPage filled;
    Settings settings;
    print(0, 0, &filled, &settings);
    const Relayout relayout = NoteFor(filled, settings).relayout;
    const LabelStock& stock = SheetStock(sheet);
    const FitTable fits = FitsByLayout(relayout, *fonts, stock);
    const FitTable full = FitsByFullLayout(relayout, *fonts, stock);
    TempDir dir;
    size_t whole = 0;  // the characters of the label, as poppler reads them at the first margin
    int cut = 0;       // margins that cut it short
    int fitting = 0;   // margins the advice finds nothing outside with
    const int row = sheet == DiskSize::Size525 ? 4 : 3;
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
      size_t characters = 0;
      for (const std::vector<PdfWord>& page :
           PdfWords(DrawnPdf(dir, print(row, margin, nullptr, nullptr), sheet, "m.pdf")))
        for (const PdfWord& word : page) characters += word.text.size();
      if (margin == kMarginLowest) whole = characters;
      const bool shortened = characters < whole;
      cut += shortened ? 1 : 0;
      const std::string what = std::string(SheetName(sheet)) + ", left margin " + std::to_string(margin) +
                               ": " + std::to_string(characters) + " of " + std::to_string(whole) +
                               " bytes of text";
      EXPECT_TRUE(!shortened || fits.At(row, margin) > 0) << what << ", counted inside";
      fitting += fits.At(row, margin) == 0 ? 1 : 0;
      EXPECT_EQ(full.At(row, margin), fits.At(row, margin)) << what;
    }
    EXPECT_GT(cut, 0) << SheetName(sheet) << ": no left margin cuts the label short";
    EXPECT_GT(fitting, 0) << SheetName(sheet) << ": no left margin fits";
  }
}

// Where moving the lines cannot stand for the printer, the pair is laid out again: a line of
// names that every left margin from 8 on pushes wholly past the right edge; a first layout whose
// text runs onto a second page; a line placed where no label is, which belongs to the label
// nearest it, wherever that is.
TEST(MovedLinesTest, WhatMovingCannotTellIsLaidOutAgain) {
  std::string error;
  const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  const auto at = [](int row, int column, const std::string& text) {
    return "\x1B&a" + std::to_string(row) + "R\x1B&a" + std::to_string(column) + "C" + text;
  };
  struct Case {
    const char* what;
    Relayout relayout;
    int laidOutAgain;
  };
  const std::vector<Case> cases = {
      {"seven characters from column 72 past the margin",
       [&](int row, int margin) {
         return at(row + 9, margin + 39, "TITLE") + "\n\x1B&a" + std::to_string(margin + 72) + "CABCDEFG";
       },
       8 * 15},
      {"text on a second page",
       [&](int row, int margin) {
         return at(row, std::max(margin - 2, 0), "TOP") + std::string(70, '\n') + "BELOW";
       },
       225},
      {"a line where no label is placed",
       [&](int row, int margin) { return at(row + 4, margin + 10, "ASTRAY"); }, 225},
  };
  for (const Case& c : cases) {
    int laidOutAgain = 0;
    const FitTable moved = FitsByLayout(c.relayout, *fonts, SheetStock(DiskSize::Size525), &laidOutAgain);
    const FitTable full = FitsByFullLayout(c.relayout, *fonts, SheetStock(DiskSize::Size525));
    EXPECT_EQ(laidOutAgain, c.laidOutAgain) << c.what;
    for (int row = kMarginLowest; row <= kMarginHighest; ++row)
      for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
        EXPECT_EQ(moved.At(row, margin), full.At(row, margin)) << c.what << ": " << row << ", " << margin;
  }
}

// --- The advice's arithmetic ----------------------------------------------------------------

FitTable TableOf(int everywhere, const std::vector<std::tuple<int, int, int, int, int>>& blocks) {
  FitTable table;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) table.At(row, margin) = everywhere;
  for (const auto& [rowFrom, rowTo, marginFrom, marginTo, value] : blocks)
    for (int row = rowFrom; row <= rowTo; ++row)
      for (int margin = marginFrom; margin <= marginTo; ++margin) table.At(row, margin) = value;
  return table;
}

TEST(FitAdviceTest, TheLargestBlockOfTheFewestLinesOutside) {
  struct Case {
    const char* what;
    FitTable table;
    DiskSize sheet;
    std::string text;
    Placement middle;
  };
  const std::vector<Case> cases = {
      {"one block fits",
       TableOf(5, {{3, 4, 2, 3, 0}}),
       DiskSize::Size525,
       "fits with start row 3\u20134 and left margin 2\u20133 (F6, Set 5\u00BC\" Label Margins)",
       {3, 2}},
      {"of two blocks that fit, the larger",
       TableOf(5, {{3, 6, 2, 2, 0}, {3, 3, 2, 10, 0}}),
       DiskSize::Size35,
       "fits with start row 3 and left margin 2\u201310 (F6, Set 3\u00BD\" Label Margins)",
       {3, 6}},
      {"one pair fits",
       TableOf(5, {{15, 15, 1, 1, 0}}),
       DiskSize::Size525,
       "fits with start row 15 and left margin 1 (F6, Set 5\u00BC\" Label Margins)",
       {15, 1}},
      {"nothing fits: the fewest outside",
       TableOf(5, {{7, 9, 4, 5, 1}, {1, 1, 1, 1, 2}}),
       DiskSize::Size35,
       "nothing fits; at best 1 line stays outside its own label, with start row 7\u20139 and left margin "
       "4\u20135 (F6, Set 3\u00BD\" Label Margins)",
       {8, 4}},
      {"the same everywhere",
       TableOf(3, {}),
       DiskSize::Size525,
       "nothing fits; at best 3 lines stay outside their own label, with start row 1\u201315 and left margin "
       "1\u201315 (F6, Set 5\u00BC\" Label Margins)",
       {8, 8}},
  };
  for (const Case& c : cases) {
    const Advice advice = Advise(c.table);
    EXPECT_EQ(AdviceText(advice, c.sheet), c.text) << c.what;
    EXPECT_EQ(advice.Middle(), c.middle) << c.what;
    EXPECT_EQ(advice.fits, c.text.starts_with("fits")) << c.what;
  }
}

// A stock's distances: `across` and `down` everywhere, with the given pairs' own.
DistanceTable DistancesOf(double across, double down,
                          const std::vector<std::tuple<int, int, double, double>>& pairs = {}) {
  DistanceTable table;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
      table.At(row, margin) = {across, down};
  for (const auto& [row, margin, a, d] : pairs) table.At(row, margin) = {a, d};
  return table;
}

// Of the pairs that leave the fewest lines outside, the one whose least distance from a line to
// its label's edges is the largest, then whose other least distance is, then the lowest.
TEST(FitAdviceTest, PreferredIsTheFittingPairNearestTheMiddleOfTheStocksLabels) {
  struct Case {
    const char* what;
    FitTable table;
    DistanceTable stock;
    Placement preferred;
  };
  const std::vector<Case> cases = {
      {"the stock's best fits",
       TableOf(5, {{3, 6, 2, 4, 0}}),
       DistancesOf(1, 1, {{5, 3, 4, 6}, {9, 9, 9, 9}}),
       {5, 3}},
      {"the stock's best does not fit the run: the best of those that do",
       TableOf(5, {{3, 6, 2, 4, 0}}),
       DistancesOf(1, 1, {{9, 9, 9, 9}, {4, 2, 3, 3}, {6, 4, 2, 8}}),
       {4, 2}},
      {"nothing fits: the best of those that leave the fewest outside",
       TableOf(5, {{7, 9, 4, 5, 1}}),
       DistancesOf(-3, -3, {{8, 5, -1, -2}, {1, 1, 5, 5}}),
       {8, 5}},
      {"one distance ties: the other decides",
       TableOf(5, {{3, 6, 2, 4, 0}}),
       DistancesOf(1, 1, {{3, 2, 2, 2}, {5, 2, 2, 6}, {6, 4, 2, 4}}),
       {5, 2}},
      {"the same everywhere: the lowest values", TableOf(0, {}), DistancesOf(1, 1), {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Preferred(c.table, c.stock), c.preferred) << c.what;
    EXPECT_EQ(Advise(c.table, c.stock).best, c.preferred) << c.what;
  }
}

// The advice names the stock's best values first, and the block as well where it is more than
// they are.
TEST(FitAdviceTest, TheStocksBestValuesAreNamedFirst) {
  const DistanceTable stock = DistancesOf(1, 1, {{4, 2, 5, 5}});
  EXPECT_EQ(
      AdviceText(Advise(TableOf(5, {{3, 4, 2, 3, 0}}), stock), DiskSize::Size525),
      "fits best with start row 4 and left margin 2, and with start row 3\u20134 and left margin 2\u20133 "
      "(F6, Set 5\u00BC\" Label Margins)");
  EXPECT_EQ(AdviceText(Advise(TableOf(5, {{4, 4, 2, 2, 0}}), stock), DiskSize::Size525),
            "fits best with start row 4 and left margin 2 (F6, Set 5\u00BC\" Label Margins)");
  EXPECT_EQ(
      AdviceText(Advise(TableOf(5, {{3, 5, 1, 3, 2}}), stock), DiskSize::Size35),
      "nothing fits; at best 2 lines stay outside their own label, best with start row 4 and left "
      "margin 2, and with start row 3\u20135 and left margin 1\u20133 (F6, Set 3\u00BD\" Label Margins)");
}

// The advice names the Setup menu's item as the menu shows it.
TEST(FitAdviceTest, TheMenuItemNamedIsTheMenus) {
  const auto trimmed = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  EXPECT_EQ(MarginsMenuItem(DiskSize::Size525), trimmed(setup::MenuItems()[0]));
  EXPECT_EQ(MarginsMenuItem(DiskSize::Size35), trimmed(setup::MenuItems()[1]));
}

// --- The placement read back from a print ---------------------------------------------------

struct PlacementTest : ::testing::Test {
  std::string error;
  std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  void SetUp() override { ASSERT_NE(fonts, nullptr) << error; }

  std::optional<Placement> Inferred(const std::string& bytes, DiskSize sheet) {
    PageFontMetrics metrics(*fonts);
    PclReader reader(metrics);
    reader.Feed(bytes);
    reader.Finish();
    const std::vector<PclPage> pages = reader.TakePages();
    if (pages.empty()) return std::nullopt;
    HeaderSpots spots(LayoutFor(sheet));
    for (const PclPage& page : pages) spots.Add(LinesOf(page, *fonts));
    return spots.Inferred();
  }
};

TEST_F(PlacementTest, TheStartRowAndLeftMarginAreReadBackFromTheProgramsPrint) {
  struct Case {
    DiskSize sheet;
    int startRow, leftMargin;
    bool comments;
    std::vector<int> labels;
  };
  const std::vector<Case> cases = {
      {DiskSize::Size525, 6, 3, false, {1, 2, 5, 12}},
      {DiskSize::Size525, 15, 1, false, {1, 12}},  // the last row pins the start row
      {DiskSize::Size525, 1, 15, true, {4}},
      {DiskSize::Size525, 2, 2, false, {2}},
      {DiskSize::Size35, 14, 3, false, {1, 2, 3, 9}},
      {DiskSize::Size35, 1, 1, true, {5}},
      {DiskSize::Size35, 15, 15, false, {7, 8}},
  };
  for (const Case& c : cases) {
    const std::string bytes = PrintedPage([&](Program& program) {
      program.settings.diskSize = c.sheet;
      program.settings.addComment = c.comments;
      SetMargins(program.settings, c.startRow, c.leftMargin);
      for (const int n : c.labels)
        FillLabel(program, n, "T" + std::to_string(n), NumberedNames(7), 0xC4, "C");
    });
    const std::optional<Placement> placement = Inferred(bytes, c.sheet);
    ASSERT_TRUE(placement) << c.startRow << "/" << c.leftMargin;
    EXPECT_EQ(*placement, (Placement{c.startRow, c.leftMargin}))
        << SheetName(c.sheet) << " " << c.startRow << "/" << c.leftMargin;
  }
}

TEST_F(PlacementTest, APrintTheLayoutCannotHaveMadeHasNoPlacement) {
  EXPECT_EQ(Inferred("\x1B&a6R\x1B&a38CACROSS", DiskSize::Size525), std::nullopt)
      << "no label starts at column 38";
  EXPECT_EQ(Inferred("\x1B&a0R\x1B&a1CTOP", DiskSize::Size525), std::nullopt) << "row 0 is above start row 1";
  EXPECT_EQ(Inferred("ONE\r\nTWO", DiskSize::Size525), std::nullopt) << "nothing placed by a row";
}

}  // namespace
}  // namespace tagmora::testing
