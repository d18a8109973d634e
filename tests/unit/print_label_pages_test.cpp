// The stocks of one label a page: each filled label laid out as the sheet prints it, placed on
// its stock's page (turned, inside the margins its printers leave, smaller only when it must),
// the PDF and PNG sinks drawing a page a label, and the media a CUPS job of such pages asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include "platform/sinks/cups_media.h"
#include "print_pages_fixture.h"
#include "proof/label_layout.h"
#include "proof/label_pages.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"
#include "support/source_files.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

// A character where it lies, relative to its label's title origin, to a hundredth of a point.
using Spot = std::tuple<char32_t, int, bool, bool, long, long, long>;

Spot SpotOf(const TextRun& run, const PclGlyph& glyph, double x0, double y0) {
  return {glyph.ch,
          static_cast<int>(run.font.typeface),
          run.font.bold,
          run.font.italic,
          std::lround(run.font.sizePt * 100),
          std::lround((glyph.x - x0) * 100),
          std::lround((run.baseline - y0) * 100)};
}

struct LabelPagesTest : ::testing::Test {
  TempDir dir;
  std::string error;
  std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  void SetUp() override { ASSERT_NE(fonts, nullptr) << error; }

  // A program whose label `number` is filled with a long title, a comment, a folder and names.
  static void Fill(Program& program, int number, DiskSize sheet, bool comment) {
    program.settings.diskSize = sheet;
    program.settings.addComment = comment;
    std::vector<Name> names{{"GAMES", true}, {"README.TXT"}, {"SETUP.EXE"}, {"UTILS", true}};
    for (const Name& name : NumberedNames(41)) names.push_back(name);
    FillLabel(program, number, "Wide Wavy Titles & Ypsilons", names, 0xCD, "a comment, quite long");
  }
};

// What a label's own page shows is what the sheet prints for it: the PCL reader's characters of
// the label's place on the printed sheet, in the same fonts at the same distances from its
// title's start, are those of the label laid out alone.
TEST_F(LabelPagesTest, ALabelIsLaidOutAsTheSheetPrintsIt) {
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    for (const bool comment : {false, true}) {
      TestProgram t;
      Fill(t.program, 1, sheet, comment);
      PageFontMetrics metrics(*fonts);
      PclReader reader(metrics);
      reader.Feed(RenderPage(t.program.page, t.program.settings).stream.Data());
      reader.Finish();
      const std::vector<PclPage> pages = reader.TakePages();
      ASSERT_EQ(pages.size(), 1u);
      // The label's title starts it; the unfilled labels beside it print blanks from 280 or 190
      // points further right on.
      const TextRun& title = pages[0].runs.front();
      const double x0 = title.glyphs.front().x, y0 = title.baseline;
      const double end = x0 + (sheet == DiskSize::Size525 ? 280 : 190);
      std::vector<Spot> printed, laidOut;
      for (const TextRun& run : pages[0].runs) {
        for (const PclGlyph& glyph : run.glyphs) {
          if (glyph.x < end) printed.push_back(SpotOf(run, glyph, x0, y0));
        }
      }
      const LabelLines lines = PrintedLines(t.program.page.entries[0], t.program.settings);
      for (const TextRun& run : LayOutLabel(lines, metrics).runs) {
        for (const PclGlyph& glyph : run.glyphs) laidOut.push_back(SpotOf(run, glyph, 0, 0));
      }
      std::sort(printed.begin(), printed.end());
      std::sort(laidOut.begin(), laidOut.end());
      EXPECT_EQ(laidOut.size(), printed.size());
      EXPECT_EQ(laidOut, printed) << (sheet == DiskSize::Size525 ? "5.25" : "3.5")
                                  << (comment ? " with" : " without") << " a comment";
    }
  }
}

// The page's size, the scale and where the ink lands: at the printable part's top-left corner,
// whole and unscaled where it fits; a roll grows with its label.
TEST_F(LabelPagesTest, ALabelIsPlacedInsideItsStocksPrintableMargins) {
  const InkBox small{2, -7, 160, 130};  // a 3.5-inch label's ink, about
  const InkBox wide{0, -7, 273.6, 95};  // a 5.25-inch label's
  const struct {
    const char* stock;
    InkBox ink;
    double pageWidth, pageHeight, scale;
  } cases[] = {
      {"dymo-30258", small, 154, 198, 1},      {"dymo-30258", wide, 154, 198, (198 - 17 - 7) / 273.6},
      {"dymo-30256", small, 167, 288, 1},      {"dymo-30256", wide, 167, 288, (288 - 17 - 7) / 273.6},
      {"brother-62", small, 176, 158 + 18, 1}, {"brother-62", wide, 176, 273.6 + 18, 1},
  };
  for (const auto& c : cases) {
    const LabelStock& stock = *StockNamed(c.stock);
    const LabelPlacement placed = PlaceLabel(stock, true, c.ink);
    EXPECT_NEAR(placed.pageWidth, c.pageWidth, 1e-9) << c.stock;
    EXPECT_NEAR(placed.pageHeight, c.pageHeight, 1e-9) << c.stock;
    EXPECT_NEAR(placed.scale, c.scale, 1e-9) << c.stock;
    // Every stock of a label printer is read across its long side: the frame is the page turned.
    EXPECT_EQ(placed.frameWidth, placed.pageHeight) << c.stock;
    const InkBox onFrame = OnFrame(placed, c.ink);
    EXPECT_NEAR(onFrame.left, placed.printable.x, 1e-9) << c.stock;
    EXPECT_NEAR(onFrame.top, placed.printable.y, 1e-9) << c.stock;
    EXPECT_TRUE(placed.printable.Holds(onFrame.left, onFrame.top, onFrame.right, onFrame.bottom)) << c.stock;
    // On the page: the label's top-left corner at the page's bottom-left, its top along the left
    // edge, and the LabelWriter's unprintable top edge under the label's right end, left blank.
    const PageTransform& p = placed.toPage;
    const double left = p.X(c.ink.left, c.ink.top), bottom = p.Y(c.ink.left, c.ink.top);
    EXPECT_NEAR(left, stock.unprinted.left, 1e-9) << c.stock;
    EXPECT_NEAR(bottom, placed.pageHeight - stock.unprinted.bottom, 1e-9) << c.stock;
    EXPECT_GE(p.Y(c.ink.right, c.ink.top), stock.unprinted.top - 1e-9) << c.stock;
    EXPECT_LE(p.X(c.ink.right, c.ink.bottom), placed.pageWidth - stock.unprinted.right + 1e-9) << c.stock;
  }
}

// A run on a stock of one label a page is drawn from its labels' lines, a page a label of the
// stock's size; the document keeps the earlier runs' pages, sheets and labels alike, and a
// cancelled run adds no label.
TEST_F(LabelPagesTest, APdfHoldsAPageForEachLabelOfEveryRun) {
  TestProgram t;
  Fill(t.program, 1, DiskSize::Size35, false);
  FillLabel(t.program, 3, "THIRD", {{"C.TXT"}});
  const std::string pdf = dir.path() + "/labels.pdf";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  ASSERT_NE(sink, nullptr);
  const LabelPage& page = t.program.page;
  const Settings& settings = t.program.settings;
  const std::string bytes = RenderPage(page, settings).stream.Data();
  const auto run = [&](const std::string& stock, bool cancelled) {
    ASSERT_EQ(sink->BeginRun(JobFor(page, settings, stock)), 0);
    sink->NotePage(NoteFor(page, settings, stock));
    size_t accepted = 0;
    ASSERT_EQ(sink->Write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, accepted, 100), 0);
    ASSERT_EQ(sink->EndRun(cancelled), 0);
  };
  run("", false);
  run("dymo-30258", false);
  run("dymo-30258", true);
  run("brother-62", false);
  const std::string info = CommandOutput("pdfinfo -f 1 -l 9 '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  154 x 198 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  154 x 198 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    4 size:  176 x "), std::string::npos) << info;
  const std::vector<std::vector<PdfWord>> words = PdfWords(pdf);
  ASSERT_EQ(words.size(), 5u);
  const auto has = [&](size_t page, const std::string& text) {
    return std::any_of(words[page].begin(), words[page].end(),
                       [&](const PdfWord& w) { return w.text == text; });
  };
  EXPECT_TRUE(has(1, "Wavy") && has(1, "GAMES") && !has(1, "THIRD"));
  EXPECT_TRUE(has(2, "THIRD") && has(2, "C.TXT") && !has(2, "GAMES"));
  EXPECT_TRUE(has(4, "THIRD"));
}

// One proof a label, on from the files the sink wrote before; the margin names the stock and
// the label, and a label drawn smaller says how much, there and once in the job's report; a
// label that leaves names out says so there and in the report.
TEST_F(LabelPagesTest, APngProofIsWrittenForEachLabel) {
  TestProgram t;
  Fill(t.program, 1, DiskSize::Size525, true);
  FillLabel(t.program, 2, "SECOND", {{"B.TXT"}});
  const std::string path = dir.path() + "/proof.png";
  std::string fontsMissing;
  std::unique_ptr<PrinterSink> sink = MakePngSink(CairoDrawing(), path, fontsMissing);
  ASSERT_NE(sink, nullptr) << fontsMissing;
  std::vector<std::string> told;
  for (int run = 0; run < 2; ++run) {
    PrintJob job = JobFor(t.program.page, t.program.settings, "dymo-30258");
    job.report = [&](const std::string& line) { told.push_back(line); };
    ASSERT_EQ(sink->BeginRun(job), 0);
    sink->NotePage(NoteFor(t.program.page, t.program.settings, "dymo-30258"));
    ASSERT_EQ(sink->EndRun(false), 0);
  }
  for (const char* file : {"proof.png", "proof-2.png", "proof-3.png", "proof-4.png"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + file)) << file;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/proof-5.png"));
  // Each run: label 1's note (it leaves out 5 of its 45 names, past the 40 a label with a comment
  // line prints), then the scale note.
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0].rfind("dymo-30258, label 1: drawn at ", 0), 0u) << told[0];
  EXPECT_EQ(told[0].substr(told[0].size() - 28), "; 40 of 45 names, 5 left out") << told[0];
  EXPECT_EQ(told[1].rfind("dymo-30258: 2 of 2 labels drawn smaller to fit, the smallest at ", 0), 0u)
      << told[1];
  EXPECT_EQ(told[2].rfind("dymo-30258, label 3: drawn at ", 0), 0u) << told[2];
}

// A run of many pages (a batch run is one) draws each page's labels once the next page is
// noted, so that no more than a page of them is held; the page a run was cancelled in draws none.
TEST_F(LabelPagesTest, EachPagesLabelsAreDrawnAsTheRunGoesOn) {
  TestProgram t;
  FillLabel(t.program, 1, "FIRST", {{"A.TXT"}});
  FillLabel(t.program, 2, "SECOND", {{"B.TXT"}});
  const std::string path = dir.path() + "/proof.png";
  std::string fontsMissing;
  std::unique_ptr<PrinterSink> sink = MakePngSink(CairoDrawing(), path, fontsMissing);
  ASSERT_NE(sink, nullptr) << fontsMissing;
  const PageNote note = NoteFor(t.program.page, t.program.settings, "dymo-30256");
  const auto files = [&] { return FilesIn(dir.path()); };
  for (const bool cancelled : {false, true}) {
    ASSERT_EQ(sink->BeginRun(JobFor(t.program.page, t.program.settings, "dymo-30256")), 0);
    const size_t before = files();
    sink->NotePage(note);
    EXPECT_EQ(files(), before) << "the page's labels wait for its bytes";
    sink->NotePage(note);
    EXPECT_EQ(files(), before + 2) << "the first page's labels are drawn when the second is noted";
    sink->NotePage(note);
    EXPECT_EQ(files(), before + 4);
    ASSERT_EQ(sink->EndRun(cancelled), 0);
    EXPECT_EQ(files(), before + (cancelled ? 4 : 6)) << (cancelled ? "cancelled" : "ended");
  }
}

TEST(CupsMediaTest, TheQueuesMediaOfThePagesSizeElseACustomSize) {
  const struct {
    std::string name;
    std::optional<MediaSize> size;
  } names[] = {
      {"custom_54.02x69.85mm_54.02x69.85mm", MediaSize{153.128, 198.0}},
      {"na_letter_8.5x11in", MediaSize{612, 792}},
      {"custom_2.25x1.25in_2.25x1.25in", MediaSize{162, 90}},
      {"custom_min_3.53x3.53mm", std::nullopt},  // the range a queue takes, no size of its own
      {"custom_max_56.9x2709.33mm", std::nullopt},
      {"custom_mini_54x70mm", MediaSize{153.07, 198.43}},
      {"na_index-4x6_4x6in", MediaSize{288, 432}},
      // Only the numbers IPP writes: digits, with a point among them.
      {"custom_a_54.02e0x6985e-2mm", std::nullopt},
      {"custom_a_+54x70mm", std::nullopt},
      {"custom_a_54x0x46mm", std::nullopt},
      {"custom_a_.5x70mm", std::nullopt},
      {"custom_a_54.x70mm", std::nullopt},
      {"custom_a_54.0.2x70mm", std::nullopt},
      {"custom_a_infxnanmm", std::nullopt},
      {"custom_a_54 x70mm", std::nullopt},
      {"w154h198", std::nullopt},
      {"custom_x_54x", std::nullopt},
      {"custom_x_x70mm", std::nullopt},
      {"custom_x_-5x70mm", std::nullopt},
      {"oe_x_5x7ft", std::nullopt},
  };
  for (const auto& n : names) {
    const std::optional<MediaSize> size = SizeOfMediaName(n.name);
    ASSERT_EQ(size.has_value(), n.size.has_value()) << n.name;
    if (!size) continue;
    EXPECT_NEAR(size->widthPt, n.size->widthPt, 0.01) << n.name;
    EXPECT_NEAR(size->heightPt, n.size->heightPt, 0.01) << n.name;
  }
  const std::vector<std::string> labelWriter{
      "custom_58.76x101.6mm_58.76x101.6mm", "custom_max_56.9x2709.33mm", "custom_54.02x69.85mm_54.02x69.85mm",
      "custom_58.76x101.6mm_58.76x101.6mm"};
  EXPECT_EQ(MediaOfSize(labelWriter, {154, 198}), "custom_54.02x69.85mm_54.02x69.85mm");
  EXPECT_EQ(MediaOfSize(labelWriter, {167, 288}), "custom_58.76x101.6mm_58.76x101.6mm");
  EXPECT_EQ(MediaOfSize(labelWriter, {198, 154}), "") << "a size turned is another size";
  EXPECT_EQ(MediaOfSize(labelWriter, {176, 300}), "");
  EXPECT_EQ(CustomMedia("brother-62", {176, 291.6}), "custom_brother-62_62.09x102.87mm");
  EXPECT_EQ(SizeOfMediaName(CustomMedia("brother-62", {176, 291.6}))->heightPt, 291.6);
}

TEST(LabelStockTest, TheTableNamesEveryStockOnce) {
  std::set<std::string> names;
  for (const LabelStock& stock : Stocks()) {
    SCOPED_TRACE(stock.name);
    EXPECT_TRUE(names.insert(stock.name).second) << "named twice";
    EXPECT_EQ(StockNamed(stock.name), &stock);
    EXPECT_TRUE(std::regex_match(stock.name, std::regex("[a-z]+-[0-9]+"))) << "a name the lists can find";
    EXPECT_NE(std::string(stock.about), "");
    if (!stock.OneLabelAPage()) {
      EXPECT_EQ(&SheetStock(stock.sheet, *stock.paper), &stock)
          << "a sheet stock is its sheet's on its paper";
      continue;
    }
    EXPECT_EQ(stock.paper->media, nullptr) << "its media is the queue's";
    for (const double inset :
         {stock.unprinted.top, stock.unprinted.right, stock.unprinted.bottom, stock.unprinted.left})
      EXPECT_GE(inset, 7);
  }
  EXPECT_STREQ(SheetStock(DiskSize::Size525).name, "avery-5197");
  EXPECT_STREQ(SheetStock(DiskSize::Size35).name, "avery-5196");
  EXPECT_EQ(StockFor("", DiskSize::Size35), &SheetStock(DiskSize::Size35));
  EXPECT_EQ(StockFor("nope", DiskSize::Size35), nullptr);
  EXPECT_TRUE(StockNamed("brother-62")->OneLabelAPage());
}

// The stocks' names in the order a text first names them ("avery-5197", roff's "dymo\-30258").
std::vector<std::string> StocksNamedIn(const std::string& text) {
  const std::string plain = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::vector<std::string> names;
  const std::regex name("[a-z]+-[0-9]+");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), name); it != std::sregex_iterator(); ++it) {
    if (std::find(names.begin(), names.end(), it->str()) == names.end()) names.push_back(it->str());
  }
  return names;
}

// Roff's or Markdown's text as words: escapes of a dash turned into one, blanks and line breaks
// into one blank.
std::string Words(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex(R"(\\-)"), "-"), std::regex(R"(\s+)"), " ");
}

// The manual's and the README's lists of the stocks, and what each says a stock is, are the table.
TEST(LabelStockTest, EveryListOfTheStocksIsTheTable) {
  std::vector<std::string> table;
  for (const LabelStock& stock : Stocks()) table.emplace_back(stock.name);
  const std::string manual = SourceFile("docs/tagmora.1");
  const std::string readme = SourceFile("README.md");

  // Each stock's paragraph of TAGMORA_STOCK, and each row of the README's table of stocks, say what
  // it is in the table's words.
  const std::string entries = Passage(manual, ".B TAGMORA_STOCK\nThe labels F3 prints on:\n.RS\n", "\n.RE\n");
  std::vector<std::pair<std::string, std::string>> described;
  const std::regex entry(R"(\.B ([a-z]+\\-[0-9]+)\n((?:[^.][^\n]*\n?)*))");
  for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator();
       ++it)
    described.emplace_back(Words((*it)[1]), Words((*it)[2]));
  const std::string section = Passage(readme, "## Label printers", "```");
  std::vector<std::pair<std::string, std::string>> rows;
  const std::regex row(R"(\| `([a-z]+-[0-9]+)` \| ([^|]*) \|)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator();
       ++it)
    rows.emplace_back((*it)[1], (*it)[2]);
  for (const auto& [where, list] :
       {std::pair{"tagmora(1), TAGMORA_STOCK", described}, std::pair{"README", rows}}) {
    SCOPED_TRACE(where);
    std::vector<std::string> names;
    for (const auto& [name, words] : list) {
      names.push_back(name);
      const LabelStock* stock = StockNamed(name);
      if (stock != nullptr) {
        EXPECT_NE(words.find(stock->about), std::string::npos) << name << ": " << words;
      }
    }
    EXPECT_EQ(names, table);
  }

  EXPECT_EQ(StocksNamedIn(Passage(manual, ".B TAGMORA_STOCK\nnames them:", "Default:")), table)
      << "batch --stock";
  EXPECT_EQ(StocksNamedIn(Passage(readme, "| `TAGMORA_STOCK` |", "|")), table)
      << "README's table of variables";
}

}  // namespace
}  // namespace tagmora::testing
