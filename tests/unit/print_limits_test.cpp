// --render and the drawn destinations in bounded memory and output: blank pages are counted, not
// drawn; --render reads only a regular file of bounded size, draws a bounded number of pages
// and refuses a page with more characters than a page holds, before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos_errors.h"
#include "platform/host/host_io.h"
#include "print_pages_fixture.h"
#include "proof/pcl_page.h"
#include "proof/render_command.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

// A page of one word, ended by a form feed; the carriage return keeps the next one at the left.
std::string Page(const std::string& word) {
  return word + "\r\x0C";
}

// kMaxPageGlyphs characters each on a spot of its own, and `more` beyond them, on one page.
std::string Overfull(size_t more) {
  return "\x1B&k0.0001H" + std::string(kMaxPageGlyphs + more, 'A') + "\r\x0C";
}

// The page count pdfinfo reads from a PDF; -1 when it cannot read one.
int PdfPages(const std::string& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(DrawnPagesTest, ARunDrawsItsPagesWithTextAndOneBlankSheetOnlyWhenItHasNoOther) {
  TempDir dir;
  const std::string pdf = dir.path() + "/out.pdf";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  ASSERT_EQ(RunThrough(*sink, std::string(100000, '\x0C'), DiskSize::Size525), 0);
  EXPECT_EQ(PdfPages(pdf), 1) << "a flood of form feeds is one blank sheet";

  ASSERT_EQ(RunThrough(*sink, Page("FIRST") + std::string(5000, '\x0C') + Page("SECOND") + "\x0C\x0C",
                       DiskSize::Size525),
            0);
  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
  ASSERT_EQ(pages.size(), 3u) << "the first run's sheet, then the two pages with text";
  EXPECT_TRUE(pages[0].empty());
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].text, "FIRST");
  ASSERT_EQ(pages[2].size(), 1u);
  EXPECT_EQ(pages[2][0].text, "SECOND");

  // A page of blanks has nothing to draw either.
  TempDir proofs;
  std::string error;
  std::unique_ptr<PrinterSink> png = MakePngSink(CairoDrawing(), proofs.path() + "/proof.png", error);
  ASSERT_NE(png, nullptr) << error;
  ASSERT_EQ(
      RunThrough(*png, Page("ONE") + "\x0C\x0C" + Page("      ") + Page("TWO") + "\x0C", DiskSize::Size525),
      0);
  EXPECT_TRUE(fs::exists(proofs.path() + "/proof.png"));
  EXPECT_TRUE(fs::exists(proofs.path() + "/proof-2.png"));
  EXPECT_EQ(FilesIn(proofs.path()), 2u);
}

TEST(DrawnPagesTest, ASinkRefusesAnOverfullPageAsOutOfMemory) {
  TempDir dir;
  const std::string pdf = dir.path() + "/out.pdf";
  std::unique_ptr<PrinterSink> sink = PdfSinkAt(pdf);
  ASSERT_EQ(RunThrough(*sink, Page("KEPT"), DiskSize::Size525), 0);
  EXPECT_EQ(RunThrough(*sink, Page("BEFORE") + Overfull(1) + Page("AFTER"), DiskSize::Size525), kOutOfMemory);
  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf);
  ASSERT_EQ(pages.size(), 1u) << "the document of the run before stays";
  EXPECT_EQ(pages[0][0].text, "KEPT");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file is left";
}

struct RenderLimitsTest : ::testing::Test {
  TempDir dir;
  CommandOutcome Render(const std::string& bytes, const std::string& output) {
    return RenderCommand({dir.File("in.pcl", bytes), dir.path() + "/" + output}, Linked());
  }
};

TEST_F(RenderLimitsTest, BlankPagesAreCountedNotDrawn) {
  CommandOutcome done = Render(std::string(1000000, '\x0C'), "flood.pdf");
  EXPECT_EQ(done.status, 0) << done.error;
  EXPECT_EQ(done.out, "page 1: 0 of 0 text lines outside their own label\n999999 blank pages not drawn\n");
  EXPECT_EQ(PdfPages(dir.path() + "/flood.pdf"), 1);

  done = Render(std::string(10000, '\x0C'), "flood.png");
  EXPECT_EQ(done.status, 0) << done.error;
  EXPECT_TRUE(fs::exists(dir.path() + "/flood.png"));
  EXPECT_FALSE(fs::exists(dir.path() + "/flood-2.png"));

  done = Render("\x0C" + Page("ONE") + "\x0C\x0C" + Page("TWO") + "\x0C", "pages.pdf");
  EXPECT_EQ(done.status, 0) << done.error;
  EXPECT_EQ(done.out,
            "page 1: 1 of 1 text lines outside their own label\n"
            "page 1: no advice: the labels are not where a start row and left margin put them on this sheet\n"
            "page 2: 1 of 1 text lines outside their own label\n"
            "4 blank pages not drawn\n");
  EXPECT_EQ(PdfPages(dir.path() + "/pages.pdf"), 2);

  done = Render("", "empty.pdf");
  EXPECT_EQ(done.out, "page 1: 0 of 0 text lines outside their own label\n")
      << "no text: its one blank sheet";
}

TEST_F(RenderLimitsTest, APrintOfMorePagesThanItDrawsIsRefusedBeforeAnythingIsWritten) {
  const std::string earlier = dir.File("out.pdf", "earlier");
  CommandOutcome done = Render(pcl_bytes::Repeat(Page("A"), kMaxRenderPages + 1), "out.pdf");
  EXPECT_EQ(done.status, 1);
  EXPECT_EQ(done.out, "");
  EXPECT_EQ(done.error,
            "tagmora: " + dir.path() + "/in.pcl: more than 1000 pages, the most --render draws\n");
  EXPECT_EQ(dir.Read("out.pdf"), "earlier");

  done = Render(pcl_bytes::Repeat(Page("A"), kMaxRenderPages + 1), "proof.png");
  EXPECT_EQ(done.status, 1);
  EXPECT_FALSE(fs::exists(dir.path() + "/proof.png"));

  // As many as it draws, and blank pages after them: drawn.
  done = Render(pcl_bytes::Repeat(Page("A"), kMaxRenderPages) + std::string(10, '\x0C'), "out.pdf");
  EXPECT_EQ(done.status, 0) << done.error;
  EXPECT_EQ(PdfPages(dir.path() + "/out.pdf"), kMaxRenderPages);
}

TEST_F(RenderLimitsTest, AnOverfullPageIsRefusedInWords) {
  const CommandOutcome done = Render(Page("FIRST") + "\x0C" + Overfull(1), "out.pdf");
  EXPECT_EQ(done.status, 1);
  EXPECT_EQ(done.out, "");
  EXPECT_EQ(done.error, "tagmora: " + dir.path() +
                            "/in.pcl: page 2 holds more than 100000 characters, the most a page may hold\n");
  EXPECT_FALSE(fs::exists(dir.path() + "/out.pdf"));
  // At the limit the page is drawn.
  EXPECT_EQ(Render(Overfull(0), "full.pdf").status, 0);
}

TEST_F(RenderLimitsTest, OnlyARegularFileOfBoundedSizeIsRead) {
  const std::string fifo = dir.path() + "/print.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = dir.File("large.pcl");
  fs::resize_file(large, kMaxRenderInputBytes + 1);  // sparse: nothing is written
  struct Case {
    std::string input, reason;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "not a regular file"},           {fifo, "not a regular file"},
      {dir.Folder("folder"), "not a regular file"},  {large, "larger than 64 MB, the most --render reads"},
      {dir.path() + "/missing.pcl", "no such file"},
  };
  for (const Case& c : cases) {
    const CommandOutcome done = RenderCommand({c.input, dir.path() + "/out.pdf"}, Linked());
    EXPECT_EQ(done.status, 1) << c.input;
    EXPECT_EQ(done.error, "tagmora: " + c.input + ": " + c.reason + "\n");
    EXPECT_EQ(done.out, "");
  }
  EXPECT_FALSE(fs::exists(dir.path() + "/out.pdf"));
}

// A file given by mistake (a disk image, a picture, an archive) is no print: refused in words
// before anything is drawn or written.
TEST_F(RenderLimitsTest, AFileWithNoPrintInItIsRefusedInWords) {
  const std::string image = dir.path() + "/disk.img";
  CommandOutput("mkfs.fat -C '" + image + "' 1440 >/dev/null && mcopy -i '" + image + "' '" +
                dir.File("page.pcl",
                         "\x1B"
                         "EPRINT ME\r\x0C") +
                "' ::PAGE.PCL");
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(image, kMaxRenderInputBytes, bytes), WholeFile::Read);
  const struct {
    std::string bytes;
    bool print;
  } cases[] = {
      {bytes, false},  // a FAT image, though a print file is on it
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
      {std::string("\x1F\x8B\x08\0\0\0\0\0", 8), false},
      {std::string("LABEL\0\x1B"
                   "E",
                   8),
       false},               // a NUL before the escape
      {"LABEL\x1B", false},  // an escape that begins nothing
      {"\x1B(s", false},     // a command cut off
      {"\x1B\x01", false},
      {"", true},  // no text: its one blank sheet
      {"A PLAIN TEXT PAGE\r\n\tindented\r\n\x0C", true},
      {"\xC3\x87"
       "A VA, \x80\xFE\r\n",
       true},  // high bytes print as the symbol set has them
      {"\x1B"
       "E\x1B&l0O",
       true},
      {"\x1B%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1B"
       "E",
       true},
      {"TITLE\x1B(8U\x1B(s0p10h12v0s0b3T", true},
      {std::string("\x1B*b3W\0\x01\x02", 8), true},  // binary data a command announces
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 16));
    const CommandOutcome done = Render(c.bytes, "out.pdf");
    if (c.print) {
      EXPECT_EQ(done.status, 0) << done.error;
      fs::remove(dir.path() + "/out.pdf");
      continue;
    }
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.error, "tagmora: " + dir.path() +
                              "/in.pcl: not a print file: it holds no PCL and is not plain text\n");
    EXPECT_FALSE(fs::exists(dir.path() + "/out.pdf"));
  }
}

TEST(ReadWholeFileTest, AFileIsReadUpToItsLimit) {
  TempDir dir;
  const std::string path = dir.File("ten", "0123456789");
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(path, 10, bytes), WholeFile::Read);
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(ReadWholeFile(path, 9, bytes), WholeFile::TooLarge);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadWholeFile(dir.File("empty"), 0, bytes), WholeFile::Read);
  EXPECT_EQ(ReadWholeFile(dir.path() + "/none", 10, bytes), WholeFile::Missing);
}

}  // namespace
}  // namespace tagmora::testing
