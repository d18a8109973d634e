// LPT1 as a CUPS queue, against a real scheduler of the test's own (never the machine's) whose
// queues print to loopback listeners that keep each job's bytes.
#include "platform/sinks/cups_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/sinks/cups_scheduler.h"
#include "print/cups_destination.h"
#include "print/label_renderer.h"
#include "print_pages_fixture.h"
#include "support/linked_modules.h"
#include "support/private_cupsd.h"

namespace tagmora::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kNotReady = 160;
constexpr auto kJobArrives = 15s;

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A page of printer bytes with every kind of byte a page holds: escapes, NULs, high bytes.
std::string SamplePage() {
  std::string page =
      "\x1B"
      "E\x1B&l0O\x1B(10U\x1B&a5R\x1B&a12C";
  for (int i = 0; i < 256; ++i) page += static_cast<char>(i);
  page +=
      "DISK 1 \x81\xE1\r\n\x0C\x1B"
      "E";
  return page;
}

// Offers `text` in pieces of `piece` bytes, as the sender does; every write must take them all.
void WriteInPieces(PrinterSink& sink, const std::string& text, size_t piece) {
  for (size_t at = 0; at < text.size(); at += piece) {
    size_t accepted = 0;
    const std::string part = text.substr(at, piece);
    ASSERT_EQ(sink.Write(Bytes(part), accepted, 100), 0);
    ASSERT_EQ(accepted, part.size());
  }
}

class CupsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cupsd_.Missing().empty()) GTEST_SKIP() << cupsd_.Missing();
    cupsd_.AddQueue("labels");
  }

  CupsSink RawSink(const std::string& queue = "labels") {
    return CupsSink(CupsScheduler(cupsd_.Socket()), queue, RawCupsDocument());
  }

  PrivateCupsd cupsd_;
};

TEST_F(CupsSinkTest, ARawRunIsOneJobCarryingThePrinterBytesUnchanged) {
  CupsSink sink = RawSink();
  const std::string page = SamplePage();
  ASSERT_EQ(sink.BeginRun(PrintJob{"GAMES, TOOLS", "avery-5197"}), 0);
  WriteInPieces(sink, page, 7);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();

  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), page);
  const std::vector<CupsdJob> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "GAMES, TOOLS");
  EXPECT_EQ(jobs[0].format, "application/vnd.cups-raw");
}

TEST_F(CupsSinkTest, EachRunIsAJobOfItsOwn) {
  CupsSink sink = RawSink();
  for (const std::string page : {"FIRST\x0C", "SECOND\x0C"}) {
    ASSERT_EQ(sink.BeginRun(PrintJob{page.substr(0, page.size() - 1), "avery-5196"}), 0);
    WriteInPieces(sink, page, 4);
    ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  }
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), "FIRST\x0C");
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 2, kJobArrives), "SECOND\x0C");
  const std::vector<CupsdJob> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[0].title, jobs[1].title);
}

TEST_F(CupsSinkTest, ACancelledRunLeavesNoJobAndTheNextRunPrintsAlone) {
  CupsSink sink = RawSink();
  ASSERT_EQ(sink.BeginRun(PrintJob{"HALF A PAGE", "avery-5197"}), 0);
  WriteInPieces(sink, SamplePage().substr(0, 100), 10);
  ASSERT_EQ(sink.EndRun(true), 0);
  EXPECT_EQ(cupsd_.OpenJobs(), "");
  EXPECT_TRUE(cupsd_.Jobs().empty()) << "the cancelled run reached the scheduler";

  ASSERT_EQ(sink.BeginRun(PrintJob{"WHOLE", "avery-5197"}), 0);
  WriteInPieces(sink, "NEXT PAGE", 4);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), "NEXT PAGE");
  EXPECT_EQ(cupsd_.Jobs().size(), 1u);
}

TEST_F(CupsSinkTest, ARunWithoutBytesMakesNoJob) {
  CupsSink sink = RawSink();
  ASSERT_EQ(sink.BeginRun(PrintJob{"", "avery-5197"}), 0);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  EXPECT_TRUE(cupsd_.Jobs().empty());
}

TEST_F(CupsSinkTest, AMissingQueueIsNotReadyAtTheFirstWriteAndAgainAtTheNext) {
  CupsSink sink = RawSink("nosuchqueue");
  ASSERT_EQ(sink.BeginRun(PrintJob{"A", "avery-5197"}), 0);
  size_t accepted = 99;
  EXPECT_EQ(sink.Write(Bytes("\x1B"
                             "E"),
                       accepted, 100),
            kNotReady);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(sink.Failure(), "CUPS has no queue named nosuchqueue");
  EXPECT_EQ(sink.Write(Bytes("\x1B"
                             "E"),
                       accepted, 100),
            kNotReady);
  EXPECT_EQ(sink.EndRun(false), 0);
  EXPECT_TRUE(cupsd_.Jobs().empty());
}

TEST_F(CupsSinkTest, ARefusedJobIsNotReadyUntilTheQueueAcceptsAgain) {
  cupsd_.Tool("cupsreject", "labels");
  CupsSink sink = RawSink();
  ASSERT_EQ(sink.BeginRun(PrintJob{"RETRIED", "avery-5197"}), 0);
  size_t accepted = 99;
  EXPECT_EQ(sink.Write(Bytes("PAGE"), accepted, 100), kNotReady);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(sink.Failure(), "the CUPS queue labels does not accept jobs");

  // The sender offers the same bytes again once the user has chosen to retry.
  cupsd_.Tool("cupsaccept", "labels");
  WriteInPieces(sink, "PAGE", 4);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), "PAGE");
}

TEST_F(CupsSinkTest, AStoppedSchedulerIsNotReadyAtTheFirstWrite) {
  CupsSink sink = RawSink();
  cupsd_.Stop();
  ASSERT_EQ(sink.BeginRun(PrintJob{"A", "avery-5197"}), 0);
  size_t accepted = 99;
  EXPECT_EQ(sink.Write(Bytes("PAGE"), accepted, 100), kNotReady);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(sink.Failure(), "the CUPS scheduler at " + cupsd_.Socket() + " does not answer");
  EXPECT_EQ(sink.EndRun(false), 0);
}

// A long run waits in its spool file, and goes to the scheduler from it piece by piece.
TEST_F(CupsSinkTest, ALongRunIsSentWholeFromItsSpool) {
  std::string run;
  for (int page = 0; run.size() < (size_t{3} << 20); ++page) run += "PAGE " + std::to_string(page) + "\f";
  CupsSink sink = RawSink();
  ASSERT_EQ(sink.BeginRun(PrintJob{"LONG", "avery-5197"}), 0);
  WriteInPieces(sink, run, 30000);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  const std::optional<std::string> received = cupsd_.ReceivedJob("labels", 1, kJobArrives);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->size(), run.size());
  EXPECT_TRUE(*received == run) << "the bytes arrive in order, each once";
}

TEST_F(CupsSinkTest, TheDefaultDestinationTakesTheJobWhenNoQueueIsNamed) {
  cupsd_.AddQueue("other");
  cupsd_.Tool("lpadmin", "-d other");
  CupsSink sink = RawSink("");
  ASSERT_EQ(sink.BeginRun(PrintJob{"DEFAULT", "avery-5197"}), 0);
  WriteInPieces(sink, "TO THE DEFAULT", 100);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();
  EXPECT_EQ(cupsd_.ReceivedJob("other", 1, kJobArrives), "TO THE DEFAULT");
  EXPECT_EQ(cupsd_.ReceivedCount("labels"), 0);
}

// The document a job carries is made from the run's bytes by the composer it is given: here
// a stand-in that records what it was handed and returns a document of its own.
TEST_F(CupsSinkTest, AComposedJobCarriesTheComposersDocumentOfTheWholeRun) {
  std::string composedFrom;
  const std::string document = "%PDF-1.4\n% stand-in document\n%%EOF\n";
  CupsDocument pdf{
      "application/pdf", [&](const ByteSource& pcl, const ByteTaker& out) {
        pcl([&](std::span<const uint8_t> piece) { composedFrom.append(piece.begin(), piece.end()); });
        out({reinterpret_cast<const uint8_t*>(document.data()), document.size()});
        return true;
      }};
  CupsSink sink(CupsScheduler(cupsd_.Socket()), "labels", pdf);
  const std::string page = SamplePage();
  ASSERT_EQ(sink.BeginRun(PrintJob{"COMPOSED", "avery-5197"}), 0);
  WriteInPieces(sink, page, 33);
  ASSERT_EQ(sink.EndRun(false), 0) << sink.Failure();

  EXPECT_EQ(composedFrom, page);
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), document);
  const std::vector<CupsdJob> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].format, "application/pdf");
}

TEST_F(CupsSinkTest, ACancelledComposedRunIsNeverComposed) {
  bool composed = false;
  CupsDocument pdf{"application/pdf", [&](const ByteSource&, const ByteTaker& out) {
                     composed = true;
                     out(Bytes("%"));
                     return true;
                   }};
  CupsSink sink(CupsScheduler(cupsd_.Socket()), "labels", pdf);
  ASSERT_EQ(sink.BeginRun(PrintJob{"CANCELLED", "avery-5197"}), 0);
  WriteInPieces(sink, "HALF", 4);
  ASSERT_EQ(sink.EndRun(true), 0);
  EXPECT_FALSE(composed);
  EXPECT_EQ(cupsd_.OpenJobs(), "");
}

TEST_F(CupsSinkTest, ARunThatCannotBeComposedIsNotReadyAndMakesNoJob) {
  CupsDocument failing{"application/pdf", [](const ByteSource&, const ByteTaker&) { return false; }};
  CupsSink sink(CupsScheduler(cupsd_.Socket()), "labels", failing);
  ASSERT_EQ(sink.BeginRun(PrintJob{"UNDRAWN", "avery-5197"}), 0);
  WriteInPieces(sink, "PAGE", 4);
  EXPECT_EQ(sink.EndRun(false), kNotReady);
  EXPECT_TRUE(cupsd_.Jobs().empty());
}

// The start-up check names what cannot work, in words.
TEST_F(CupsSinkTest, TheStartUpCheckNamesAMissingQueueOrDefault) {
  const CupsScheduler scheduler(cupsd_.Socket());
  EXPECT_EQ(scheduler.QueueProblem("labels"), "");
  EXPECT_EQ(scheduler.QueueProblem("nosuchqueue"), "CUPS has no queue named nosuchqueue");
  EXPECT_EQ(scheduler.QueueProblem(""), "CUPS has no default destination");
  cupsd_.Tool("lpadmin", "-d labels");
  EXPECT_EQ(scheduler.QueueProblem(""), "");
  // A queue that refuses jobs for now may accept them later: not a reason to refuse to start.
  cupsd_.Tool("cupsreject", "labels");
  EXPECT_EQ(scheduler.QueueProblem("labels"), "");
  cupsd_.Stop();
  EXPECT_EQ(scheduler.QueueProblem("labels"),
            "queue labels: the CUPS scheduler at " + cupsd_.Socket() + " does not answer");
  EXPECT_EQ(scheduler.QueueProblem(""),
            "the default destination: the CUPS scheduler at " + cupsd_.Socket() + " does not answer");
}

// The printer setting names a CUPS queue; the queue is checked when the setting is read.
TEST(CupsDestinationTest, OnlyCupsSettingsAreCupsDestinations) {
  for (const std::string value : {"LPT1.PCL", "/dev/usb/lp0", "cups", "cupsfile.pcl", "CUPS:labels", ""}) {
    EXPECT_FALSE(OpenCupsDestination(value, Linked(), nullptr)) << value;
  }
}

bool StandInPdf(const ByteSource&, const ByteTaker& out) {
  out(Bytes("%PDF"));
  return true;
}

TEST_F(CupsSinkTest, ACupsSettingThatCannotWorkIsRefusedInWords) {
  const struct {
    std::string value;
    std::string refusal;
  } cases[] = {
      {"cups-raw:nosuchqueue", "CUPS has no queue named nosuchqueue"},
      {"cups:nosuchqueue", "CUPS has no queue named nosuchqueue"},
      {"cups:", "CUPS has no default destination"},
      {"cups-raw:labels", ""},
      {"cups:labels", ""},
  };
  for (const auto& c : cases) {
    const std::optional<CupsDestination> destination =
        OpenCupsDestination(c.value, Linked(), StandInPdf, cupsd_.Socket());
    ASSERT_TRUE(destination) << c.value;
    EXPECT_EQ(destination->refusal, c.refusal) << c.value;
    EXPECT_EQ(destination->sink == nullptr, !c.refusal.empty()) << c.value;
  }
  cupsd_.Stop();
  const std::optional<CupsDestination> stopped =
      OpenCupsDestination("cups-raw:labels", Linked(), nullptr, cupsd_.Socket());
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->refusal, "queue labels: the CUPS scheduler at " + cupsd_.Socket() + " does not answer");
  // Without a PDF drawing, cups: cannot send what it promises.
  const std::optional<CupsDestination> undrawn =
      OpenCupsDestination("cups:labels", Linked(), nullptr, cupsd_.Socket());
  ASSERT_TRUE(undrawn);
  EXPECT_EQ(undrawn->sink, nullptr);
  EXPECT_NE(undrawn->refusal, "");
}

// The whole path of a printed page: the program's bytes to cups-raw:, their PDF drawing to cups:.
TEST_F(CupsSinkTest, CupsRawSendsThePclAndCupsSendsItsPdfDrawing) {
  std::string fontsMissing;
  const DocumentComposer toPdf = PdfComposer(CairoDrawing(), fontsMissing);
  ASSERT_TRUE(toPdf) << fontsMissing;
  const std::string page =
      PrintedPage([](Program& program) { FillLabel(program, 1, "QUEUED", {{"A.TXT"}}); });
  for (const std::string value : {"cups-raw:labels", "cups:labels"}) {
    std::optional<CupsDestination> destination = OpenCupsDestination(value, Linked(), toPdf, cupsd_.Socket());
    ASSERT_TRUE(destination && destination->sink) << value;
    ASSERT_EQ(destination->sink->BeginRun(PrintJob{"QUEUED", "avery-5197"}), 0);
    WriteInPieces(*destination->sink, page, 1000);
    ASSERT_EQ(destination->sink->EndRun(false), 0);
  }
  EXPECT_EQ(cupsd_.ReceivedJob("labels", 1, kJobArrives), page);
  const std::optional<std::string> pdf = cupsd_.ReceivedJob("labels", 2, kJobArrives);
  ASSERT_TRUE(pdf);
  ASSERT_TRUE(pdf->starts_with("%PDF-"));
  TempDir dir;
  const std::vector<std::vector<PdfWord>> pages = PdfWords(dir.File("job.pdf", *pdf));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_FALSE(pages[0].empty());
  EXPECT_EQ(pages[0][0].text, "QUEUED");
  const std::vector<CupsdJob> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].format, "application/pdf");
}

// A cups: job is a letter page drawn to scale: it asks the queue for letter paper and no
// scaling, or an A4 queue fits the page to A4 and the labels move off the stock. The PCL of
// cups-raw: is for the printer to place and asks for nothing.
TEST_F(CupsSinkTest, ACupsJobAsksForLetterPaperUnscaled) {
  std::string fontsMissing;
  const DocumentComposer toPdf = PdfComposer(CairoDrawing(), fontsMissing);
  ASSERT_TRUE(toPdf) << fontsMissing;
  LabelPage labels;
  Settings settings;
  const std::string page = PrintedPage([&](Program& program) {
    FillLabel(program, 1, "PAPER", {{"A.TXT"}});
    labels = program.page;
    settings = program.settings;
  });
  for (const std::string value : {"cups:labels", "cups-raw:labels"}) {
    std::optional<CupsDestination> destination = OpenCupsDestination(value, Linked(), toPdf, cupsd_.Socket());
    ASSERT_TRUE(destination && destination->sink) << value;
    ASSERT_EQ(destination->sink->BeginRun(JobFor(labels, settings)), 0);
    WriteInPieces(*destination->sink, page, 1000);
    ASSERT_EQ(destination->sink->EndRun(false), 0);
  }
  const std::vector<CupsdJob> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].format, "application/pdf");
  EXPECT_EQ(cupsd_.JobAttribute(jobs[0].id, "media"), "na_letter_8.5x11in");
  EXPECT_EQ(cupsd_.JobAttribute(jobs[0].id, "print-scaling"), "none");
  EXPECT_EQ(jobs[1].format, "application/vnd.cups-raw");
  EXPECT_EQ(cupsd_.JobAttribute(jobs[1].id, "media"), std::nullopt);
  EXPECT_EQ(cupsd_.JobAttribute(jobs[1].id, "print-scaling"), std::nullopt);
}

TEST(CupsJobTitleTest, TitlesAreUtf8NeverEmptyAndWithinAnIppName) {
  EXPECT_EQ(CupsJobTitle("GAMES, TOOLS"), "GAMES, TOOLS");
  EXPECT_EQ(CupsJobTitle(""), "Labels");
  EXPECT_EQ(CupsJobTitle("M\x81SIK \xE1"), "M\xC3\xBCSIK \xC3\x9F");  // ü and ß of code page 437
  const std::string longTitle = CupsJobTitle(std::string(200, 'A') + std::string(100, '\x81'));
  EXPECT_LE(longTitle.size(), 255u);
  EXPECT_EQ(
      longTitle, std::string(200, 'A') + [] {
        std::string umlauts;
        for (int i = 0; i < 27; ++i) umlauts += "\xC3\xBC";
        return umlauts;
      }());
}

}  // namespace
}  // namespace tagmora::testing
