// The PDF destination: known pages printed through the program are drawn where the PCL puts
// them. Every expected position below is worked out from the PCL arithmetic of the label
// layout (rows of the 8/48-inch VMI, 10-pitch columns, 5/48-inch name lines, 20-pitch cells)
// and the page model of a PCL 5 printer, never from the drawing code; pdftotext reads the
// positions back from the PDF.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/dos/cp437.h"
#include "platform/text.h"
#include "print/destination.h"
#include "print_pages_fixture.h"
#include "proof/page_files.h"
#include "proof/pcl_reader.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

// The printer's page, in points: the logical page a quarter inch in from the sheet's left edge
// and 8 inches wide, a half-inch top margin, the text area ending a half inch above the bottom.
constexpr double kLogicalLeft = 18;
constexpr double kLogicalRight = 18 + 576;
constexpr double kTopMargin = 36;
constexpr double kTextBottom = 792 - 36;
constexpr double kRow = 12;         // VMI 8/48 inch
constexpr double kNameLine = 7.5;   // VMI 5/48 inch
constexpr double kColumn = 7.2;     // 10 pitch
constexpr double kSmallChar = 3.6;  // 20 pitch
constexpr double kCell = 13 * kSmallChar;

// The baseline of a row positioned with the 8/48-inch VMI: 0.75 VMI below the row's top.
double RowBaseline(int row) {
  return kTopMargin + row * kRow + 0.75 * kRow;
}

struct ExpectedWord {
  std::string text;  // UTF-8
  int page;          // 0-based
  double x, baseline, size;
  std::string font;
  double right = -1;  // where a fixed-pitch word ends, when checked
};

struct Label {
  std::string title, comment;
  uint8_t separator = 0xC4;
  std::vector<Name> names;
};

// Where each word of the page goes, label by label.
std::vector<ExpectedWord> ExpectedPage(const Settings& s, const std::map<int, Label>& labels) {
  const bool small = s.diskSize == DiskSize::Size35;
  const int startRow = small ? s.startRow35 : s.startRow525;
  const int margin = small ? s.leftMargin35 : s.leftMargin525;
  const int perRow = small ? 3 : 2;
  const int perLine = small ? 3 : 5;
  const int separatorCount = small ? 23 : 38;
  const int lines = small ? (s.addComment ? 14 : 15) : (s.addComment ? 8 : 9);
  const int lastSlot = small ? (s.addComment ? 41 : 44) : (s.addComment ? 39 : 44);

  std::vector<ExpectedWord> words;
  for (const auto& [n, label] : labels) {
    const int position = (n - 1) % perRow;
    const int row = startRow + (small ? 18 : 9) * ((n - 1) / perRow);
    int column = std::max(margin - 2, 0);
    double shift = 0;
    if (small && position > 0) column = margin + (position == 1 ? 26 : 53);
    if (!small && position == 1) {
      column = margin + 39;
      shift = kSmallChar;  // one blank of the small font after the move
    }
    const double x = kLogicalLeft + column * kColumn + shift;
    if (!label.title.empty())
      words.push_back({label.title, 0, x, RowBaseline(row), 10, "NimbusSans-Regular"});
    int separatorRow = row + 1;
    if (s.addComment) {
      if (!label.comment.empty())
        words.push_back({label.comment, 0, x, RowBaseline(row + 1), 10, "NimbusRoman-Regular"});
      ++separatorRow;
    }
    if (label.separator != ' ' && label.separator != 0) {
      // Characters that would cross the logical page's right edge are not printed.
      const int fits =
          std::min(separatorCount, static_cast<int>(std::floor((kLogicalRight - x) / kColumn + 1e-9)));
      std::string text;
      for (int i = 0; i < fits; ++i)
        text += Utf8FromCp437(std::string(1, static_cast<char>(label.separator)));
      words.push_back(
          {text, 0, x, RowBaseline(separatorRow), 12, "NimbusMonoPS-Regular", x + fits * kColumn});
    }
    // Name lines: one line feed of the 5/48-inch VMI each; one that passes the bottom of the
    // text area starts a new page, its first line 0.75 VMI below the top margin.
    int page = 0;
    double baseline = RowBaseline(separatorRow);
    for (int line = 0; line < lines; ++line) {
      baseline += kNameLine;
      if (page == 0 && baseline > kTextBottom) {
        page = 1;
        baseline = kTopMargin + 0.75 * kNameLine;
      }
      for (int slot = 0; slot < perLine; ++slot) {
        const size_t index = static_cast<size_t>(line * perLine + slot);
        if (static_cast<int>(index) > lastSlot || index >= label.names.size()) continue;
        const Name& name = label.names[index];
        words.push_back({name.text, page, x + slot * kCell, baseline, 6,
                         name.directory ? "NimbusMonoPS-BoldItalic" : "NimbusMonoPS-Regular",
                         x + slot * kCell + static_cast<double>(name.text.size()) * kSmallChar});
      }
    }
  }
  return words;
}

std::vector<Name> FortyFiveNames(int label) {
  std::vector<Name> names;
  for (int i = 1; i <= 45; ++i) {
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    names.push_back({i % 11 == 0 ? "DIR" + number
                                 : std::string(1, static_cast<char>('A' + label)) + "FILE" + number + ".TXT",
                     i % 11 == 0});
  }
  names[44].text = "TWELVECHARS!";  // a name of the full 12 characters
  return names;
}

struct PageCase {
  const char* what;
  DiskSize size;
  int startRow, margin;
  bool comments;
  std::map<int, Label> labels;
};

void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.what;
}

class PdfPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PdfPageTest, EveryWordIsWhereThePclPutsIt) {
  const PageCase& c = GetParam();
  Settings settings;
  const std::string bytes = PrintedPage([&](Program& program) {
    program.settings.diskSize = c.size;
    program.settings.startRow525 = program.settings.startRow35 = static_cast<uint8_t>(c.startRow);
    program.settings.leftMargin525 = program.settings.leftMargin35 = static_cast<uint8_t>(c.margin);
    program.settings.addComment = c.comments;
    for (const auto& [n, label] : c.labels)
      FillLabel(program, n, label.title, label.names, label.separator, label.comment);
    settings = program.settings;
  });
  TempDir dir;
  const std::string pdf = dir.path() + "/page.pdf";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  ASSERT_EQ(RunThrough(*sink, bytes, c.size), 0);

  const std::vector<ExpectedWord> expected = ExpectedPage(settings, c.labels);
  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
  const auto extents = PdfFontExtents(dir.Read("page.pdf"));
  const int pageCount =
      1 + std::any_of(expected.begin(), expected.end(), [](auto& w) { return w.page == 1; });
  ASSERT_EQ(static_cast<int>(pages.size()), pageCount) << c.what;
  size_t onPage[2] = {0, 0};
  for (const ExpectedWord& want : expected) {
    ++onPage[want.page];
    ASSERT_TRUE(extents.count(want.font)) << c.what << ": no font " << want.font << " in the PDF";
    const auto [ascent, descent] = extents.at(want.font);
    const std::vector<PdfWord>& words = pages[static_cast<size_t>(want.page)];
    auto found = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
      return w.text == want.text && std::abs(w.xMin - want.x) < 1.5 &&
             std::abs(w.yMax - (want.baseline - descent * want.size)) < 1.5;
    });
    ASSERT_NE(found, words.end()) << c.what << ": \"" << want.text << "\" on page " << want.page + 1
                                  << " at x " << want.x << ", baseline " << want.baseline;
    EXPECT_NEAR(found->yMin, want.baseline - ascent * want.size, 1.0) << c.what << ": " << want.text;
    if (want.right >= 0) {
      EXPECT_NEAR(found->xMax, want.right, 1.0) << c.what << ": " << want.text;
    }
  }
  EXPECT_EQ(pages[0].size(), onPage[0]) << c.what << ": words that should not be there";
  if (pageCount == 2) {
    EXPECT_EQ(pages[1].size(), onPage[1]) << c.what;
  }
}

std::map<int, Label> FullSheet(int count, bool comments) {
  std::map<int, Label> labels;
  const uint8_t separators[] = {0xC4, 0xCD, '-', '=', ' '};
  for (int n = 1; n <= count; ++n) {
    labels[n] = {"DISK" + std::to_string(n), comments ? "BACKUP-" + std::to_string(1990 + n) : "",
                 separators[(n - 1) % 5], FortyFiveNames(n)};
  }
  return labels;
}

INSTANTIATE_TEST_SUITE_P(
    KnownPages, PdfPageTest,
    ::testing::Values(PageCase{"5.25-inch sheet, defaults, 45 names everywhere", DiskSize::Size525, 6, 3,
                               false, FullSheet(12, false)},
                      PageCase{"5.25-inch sheet with comments, margin 1", DiskSize::Size525, 5, 1, true,
                               FullSheet(12, true)},
                      PageCase{"5.25-inch sheet, label 4 alone: label 3 gets an empty header",
                               DiskSize::Size525,
                               6,
                               3,
                               false,
                               {{4, {"ONLY", "", 0xCD, {{"GAMES", true}, {"README.TXT"}}}}}},
                      PageCase{"3.5-inch sheet, defaults: the last name lines go to a second page",
                               DiskSize::Size35, 14, 3, false, FullSheet(9, false)},
                      PageCase{"3.5-inch sheet with comments, start row 2, margin 6", DiskSize::Size35, 2, 6,
                               true, FullSheet(9, true)}));

TEST(PdfSinkTest, EveryRunAddsItsPagesToTheOneDocument) {
  TempDir dir;
  const std::string pdf = dir.path() + "/Labels.PDF";
  const std::string page = PrintedPage([](Program& program) { FillLabel(program, 1, "FIRST", {{"A.TXT"}}); });
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "nothing is written before a run ends";
  ASSERT_EQ(RunThrough(*sink, page, DiskSize::Size525), 0);
  EXPECT_EQ(PdfWords(pdf).size(), 1u);

  // A run cancelled during the title of label 1: the page as far as it was printed, ended by
  // the form feed and reset that a cancelled run writes.
  const size_t title = page.find("FIRST");
  ASSERT_NE(title, std::string::npos);
  ASSERT_EQ(RunThrough(*sink,
                       page.substr(0, title + 3) + "\x0C\x1B"
                                                   "E",
                       DiskSize::Size525, true, 7),
            0);
  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].text, "FIR");
  EXPECT_EQ(pages[0][0].text, "FIRST") << "the first run's page is kept";
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "Labels.PDF") << "no temporary file is left";
}

TEST(PdfSinkTest, AFailedWriteLeavesWhatWasThere) {
  TempDir dir;
  const std::string page = PrintedPage([](Program& program) { FillLabel(program, 1, "FIRST", {{"A.TXT"}}); });
  std::unique_ptr<PrinterSink> missing = PdfSinkAt(dir.path() + "/no/such/folder/out.pdf");
  EXPECT_EQ(RunThrough(*missing, page, DiskSize::Size525), 3);

  // A folder took the document's name after start-up: the rename fails, the folder and what is
  // in it stay, and no temporary file is left behind.
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(dir.path() + "/out.pdf");
  dir.File("out.pdf/kept.txt", "kept");
  EXPECT_EQ(RunThrough(*sink, page, DiskSize::Size525), 5);
  EXPECT_EQ(dir.Read("out.pdf/kept.txt"), "kept");
  const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(sink->Status() & 0x08, 0x08) << "always ready";
}

// The size of the file this process has open in `folder` (named or not), -1 when there is none.
long OpenFileSize(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with(folder + "/"))
      return static_cast<long>(std::filesystem::file_size(entry.path()));
  }
  return -1;
}

// The sizes of the files this process has open that have no name (its temporary files), together.
long DeletedFilesSize() {
  long total = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    struct stat status {};
    if (!error && target.ends_with(" (deleted)") && stat(entry.path().c_str(), &status) == 0 &&
        S_ISREG(status.st_mode))
      total += static_cast<long>(status.st_size);
  }
  return total;
}

// True when files without a name can be made in `folder`.
bool UnnamedFilesIn(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(PdfSinkTest, PagesGoOutAsTheyEndNotAtTheEndOfTheRun) {
  TempDir dir;
  const std::string page = PrintedPage([](Program& program) {
    for (int n = 1; n <= 12; ++n) FillLabel(program, n, "DISK" + std::to_string(n), FortyFiveNames(n));
  });
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(dir.path() + "/many.pdf");
  ASSERT_EQ(sink->BeginRun(PrintJob{"", "avery-5197"}), 0);
  const auto write = [&](int pages) {
    for (int i = 0; i < pages; ++i) {
      size_t accepted = 0;
      ASSERT_EQ(sink->Write({reinterpret_cast<const uint8_t*>(page.data()), page.size()}, accepted, 100), 0);
    }
  };
  write(1);
  const long afterOne = DeletedFilesSize();
  write(80);
  const long afterMany = DeletedFilesSize();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/many.pdf"))
      << "the document is complete only at the end";
  // Each full page adds its content stream (several kilobytes) to the run's spool file while the
  // run goes on, less what waits in the document's 64 KiB write buffer.
  EXPECT_GT(afterMany - afterOne, 80 * 2000 - 64 * 1024) << afterOne << " then " << afterMany;
  if (UnnamedFilesIn(dir.path())) {
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a crash now would leave a file behind";
  }
  ASSERT_EQ(sink->EndRun(false), 0);
  EXPECT_EQ(PdfWords(dir.path() + "/many.pdf").size(), 81u);
  EXPECT_EQ(OpenFileSize(dir.path()), -1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the document";
}

// Cairo hands a PDF over a few bytes at a time; the document goes out in pieces of 64 KiB.
TEST(PdfSinkTest, APdfGoesOutInLargePieces) {
  const std::string page = PrintedPage([](Program& program) {
    for (int n = 1; n <= 12; ++n) FillLabel(program, n, "DISK" + std::to_string(n), FortyFiveNames(n));
  });
  std::string error;
  std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  PageFontMetrics metrics(*fonts);
  PagePainter painter(*fonts);
  std::vector<size_t> pieces;
  size_t total = 0;
  std::unique_ptr<PdfWriter> pdf = CairoDrawing().PdfStream(
      [&](std::span<const uint8_t> bytes) {
        pieces.push_back(bytes.size());
        total += bytes.size();
      },
      kLetter, *fonts);
  PclReader reader(metrics);
  for (int i = 0; i < 60; ++i) {
    reader.Feed(page);
    for (const PclPage& drawn : reader.TakePages())
      pdf->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, drawn); });
  }
  ASSERT_EQ(pdf->Commit(), 0);
  ASSERT_GE(pieces.size(), 2u) << total << " bytes";
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i], 64u * 1024) << "piece " << i;
  }
}

TEST(PdfSinkTest, ARunWhoseDocumentFailedIsInTheNextOne) {
  TempDir dir;
  const auto titled = [](const std::string& title) {
    return PrintedPage([&](Program& program) { FillLabel(program, 1, title, {{"A.TXT"}}); });
  };
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(dir.path() + "/out.pdf");
  ASSERT_EQ(RunThrough(*sink, titled("FIRST"), DiskSize::Size525), 0);
  // A folder in the document's place makes the second run's rename fail.
  std::filesystem::rename(dir.path() + "/out.pdf", dir.path() + "/first.pdf");
  dir.Folder("out.pdf");
  EXPECT_EQ(RunThrough(*sink, titled("SECOND"), DiskSize::Size525), 5);
  std::filesystem::remove(dir.path() + "/out.pdf");
  ASSERT_EQ(RunThrough(*sink, titled("THIRD"), DiskSize::Size525), 0);
  const std::vector<std::vector<PdfWord>> pages = PdfWords(dir.path() + "/out.pdf");
  ASSERT_EQ(pages.size(), 3u);
  const char* titles[] = {"FIRST", "SECOND", "THIRD"};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_FALSE(pages[i].empty()) << i;
    EXPECT_EQ(pages[i][0].text, titles[i]) << "page " << i + 1;
  }
}

// Every cross-reference section of `pdf`, from the last back through each /Prev: how many there
// are, each entry checked to point at its object; -1 when one does not.
int CheckedXrefSections(const std::string& pdf) {
  std::smatch m;
  size_t start = 0;
  const std::string tail = pdf.substr(pdf.size() - std::min<size_t>(pdf.size(), 64));
  if (!std::regex_search(tail, m, std::regex("startxref\\s+([0-9]+)\\s+%%EOF\\s*$"))) return -1;
  start = std::stoul(m[1]);
  int sections = 0;
  while (true) {
    ++sections;
    if (pdf.compare(start, 4, "xref") != 0) return -1;
    std::istringstream in(pdf.substr(start + 4));
    std::string word;
    while (in >> word && word != "trailer") {
      const int first = std::stoi(word);
      int count = 0;
      in >> count;
      for (int k = 0; k < count; ++k) {
        std::string offset, generation, kind;
        in >> offset >> generation >> kind;
        const std::string object =
            std::to_string(first + k) + " " + std::to_string(std::stoi(generation)) + " obj";
        if (kind == "n" && pdf.compare(std::stoul(offset), object.size(), object) != 0) return -1;
      }
    }
    const size_t trailer = pdf.find("trailer", start);
    const std::string dictionary = pdf.substr(trailer, pdf.find(">>", trailer) - trailer);
    if (!std::regex_search(dictionary, m, std::regex("/Prev\\s+([0-9]+)"))) return sections;
    start = std::stoul(m[1]);
  }
}

// A session's later runs are added to its PDF, not drawn again with it: each run's file begins
// with the one before it, byte for byte, and holds one more cross-reference section, every
// entry of which points at its object; poppler reads every page in order without repairing
// anything. A run on a label printer's stock adds pages of their own size; a cancelled run adds
// the page as far as it was printed.
TEST(PdfSinkTest, EachRunIsAddedToTheDocumentAsItsOwnUpdate) {
  TempDir dir;
  const std::string pdf = dir.path() + "/session.pdf";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  const auto titled = [](const std::string& title) {
    return PrintedPage([&](Program& program) { FillLabel(program, 1, title, {{"A.TXT"}, {"B.TXT"}}); });
  };
  std::string before;
  std::vector<std::string> titles;
  for (int run = 1; run <= 5; ++run) {
    const std::string title = "RUN" + std::to_string(run);
    if (run == 3) {
      LabelPage page;
      Settings settings;
      PrintedPage([&](Program& program) {
        FillLabel(program, 1, title, {{"A.TXT"}});
        page = program.page;
        settings = program.settings;
      });
      ASSERT_EQ(sink->BeginRun(JobFor(page, settings, "dymo-30256")), 0);
      sink->NotePage(NoteFor(page, settings, "dymo-30256"));
      ASSERT_EQ(sink->EndRun(false), 0);
    } else if (run == 4) {
      const std::string page = titled(title);
      const size_t cut = page.find(title) + title.size();
      ASSERT_EQ(RunThrough(*sink,
                           page.substr(0, cut) + "\x0C\x1B"
                                                 "E",
                           DiskSize::Size525, true),
                0);
    } else {
      ASSERT_EQ(RunThrough(*sink, titled(title), DiskSize::Size525), 0);
    }
    titles.push_back(title);
    const std::string now = dir.Read("session.pdf");
    EXPECT_EQ(now.compare(0, before.size(), before), 0) << "run " << run << " wrote the document anew";
    EXPECT_EQ(CheckedXrefSections(now), run) << "run " << run;
    EXPECT_EQ(CommandOutput("pdfinfo '" + pdf + "' 2>&1 >/dev/null"), "") << "poppler repaired run " << run;
    const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), titles.size()) << "run " << run;
    for (size_t i = 0; i < pages.size(); ++i) {
      const bool titled = std::any_of(pages[i].begin(), pages[i].end(),
                                      [&](const PdfWord& word) { return word.text == titles[i]; });
      EXPECT_TRUE(titled) << "page " << i + 1 << " lacks " << titles[i];
    }
    before = now;
  }
  EXPECT_NE(CommandOutput("pdfinfo -f 3 -l 3 '" + pdf + "'").find("size:  167 x 288 pts"), std::string::npos)
      << "the label printer's page keeps its size";
}

// A long run is drawn in pieces of 100 pages, so that the memory a drawing document keeps for
// each page stays that of 100: the pieces after the first are updates of the document too.
TEST(PdfSinkTest, ALongRunIsDrawnInPiecesEachAnUpdate) {
  TempDir dir;
  std::string print;
  for (int page = 1; page <= 230; ++page)
    print +=
        "\x1B"
        "E\x1B&a6R\x1B&a1CP" +
        std::to_string(page) + "\x0C";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(dir.path() + "/long.pdf");
  ASSERT_EQ(RunThrough(*sink, print, DiskSize::Size525), 0);
  const std::string pdf = dir.Read("long.pdf");
  EXPECT_EQ(CheckedXrefSections(pdf), 3) << "pages 1-100, 101-200, 201-230";
  EXPECT_EQ(CommandOutput("pdfinfo '" + dir.path() + "/long.pdf' 2>&1 >/dev/null"), "")
      << "poppler repaired it";
  const std::vector<std::vector<PdfWord>> pages = PdfWords(dir.path() + "/long.pdf");
  ASSERT_EQ(pages.size(), 230u);
  for (size_t i = 0; i < pages.size(); ++i) {
    ASSERT_EQ(pages[i].size(), 1u) << "page " << i + 1;
    EXPECT_EQ(pages[i][0].text, "P" + std::to_string(i + 1));
  }
}

TEST(PdfSinkTest, TheDestinationIsChosenByTheName) {
  TempDir dir;
  const std::string page = PrintedPage([](Program& program) { FillLabel(program, 1, "FIRST", {{"A.TXT"}}); });
  for (const char* name : {"labels.pdf", "LABELS.Pdf", "proof.png", "proof.PNG"}) {
    Destination destination =
        OpenDestination(name, dir.path(), {SettingsFileKept(dir.path() + "/TAGMORA.DTA")}, Linked());
    ASSERT_NE(destination.sink, nullptr) << name << ": " << destination.refusal;
    ASSERT_EQ(RunThrough(*destination.sink, page, DiskSize::Size525), 0) << name;
    const std::string bytes = dir.Read(name);
    EXPECT_EQ(bytes.substr(0, 4), EndsWithNoCase(name, ".pdf") ? "%PDF" : "\x89PNG") << name;
  }
  const Destination missing = OpenDestination("gone/labels.pdf", dir.path(),
                                              {SettingsFileKept(dir.path() + "/TAGMORA.DTA")}, Linked());
  EXPECT_EQ(missing.sink, nullptr);
  EXPECT_NE(missing.refusal.find("gone"), std::string::npos) << missing.refusal;
  const Destination folder = OpenDestination(dir.Folder("x.png"), dir.path(),
                                             {SettingsFileKept(dir.path() + "/TAGMORA.DTA")}, Linked());
  EXPECT_EQ(folder.sink, nullptr);
  EXPECT_NE(folder.refusal.find("folder"), std::string::npos) << folder.refusal;
}

TEST(PdfSinkTest, ACupsJobIsTheRunDrawnAsAPdf) {
  TempDir dir;
  std::string error;
  const DocumentComposer compose = PdfComposer(CairoDrawing(), error);
  ASSERT_TRUE(compose) << error;
  const std::string page =
      PrintedPage([](Program& program) { FillLabel(program, 1, "QUEUED", {{"A.TXT"}}); });
  // The run handed over in pieces, as the CUPS sink reads it back from its spool.
  const auto composed = [&] {
    std::string pdf;
    const ByteSource pcl = [&](const ByteTaker& take) {
      for (size_t at = 0; at < page.size(); at += 1000) {
        const std::string piece = page.substr(at, 1000);
        take({reinterpret_cast<const uint8_t*>(piece.data()), piece.size()});
      }
    };
    const PrintJob job{"QUEUED", "avery-5197"};
    const ComposedDocument made = compose(RunToCompose{pcl, {}, job}, [&](std::span<const uint8_t> bytes) {
      pdf.append(bytes.begin(), bytes.end());
    });
    EXPECT_TRUE(made.made);
    return pdf;
  };
  const std::string path = dir.File("job.pdf", composed());
  const std::vector<std::vector<PdfWord>> pages = PdfWords(path);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][0].text, "QUEUED");
  EXPECT_EQ(PdfWords(dir.File("again.pdf", composed())).size(), 1u)
      << "each job is drawn on its own, not after the one before";
}

TEST(PdfSinkTest, TheFontsAreSubsetAndEmbedded) {
  TempDir dir;
  const std::string pdf = dir.path() + "/page.pdf";
  const std::string bytes = PrintedPage([](Program& program) {
    program.settings.addComment = true;
    for (int n = 1; n <= 12; ++n) FillLabel(program, n, "DISK", FortyFiveNames(n), 0xC4, "COMMENT");
  });
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  ASSERT_EQ(RunThrough(*sink, bytes, DiskSize::Size525), 0);
  const std::string fonts = CommandOutput("pdffonts '" + pdf + "'");
  for (const char* name :
       {"NimbusSans-Regular", "NimbusRoman-Regular", "NimbusMonoPS-Regular", "NimbusMonoPS-BoldItalic"})
    EXPECT_NE(fonts.find(name), std::string::npos) << name << "\n" << fonts;
  // pdffonts marks embedded subsets "yes yes" in the emb and sub columns.
  size_t lines = 0;
  for (size_t at = fonts.find("+Nimbus"); at != std::string::npos; at = fonts.find("+Nimbus", at + 1)) {
    const size_t end = fonts.find('\n', at);
    EXPECT_NE(fonts.substr(at, end - at).find("yes yes"), std::string::npos) << fonts;
    ++lines;
  }
  EXPECT_GE(lines, 4u) << fonts;
}

}  // namespace
}  // namespace tagmora::testing
