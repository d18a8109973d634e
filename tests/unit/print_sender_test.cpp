// The sender: a page goes out in large writes; bytes the printer does not take are offered again,
// so no byte is lost, repeated or reordered across partial writes, stalls, time-outs and retries;
// the keyboard is looked at by time; a run begins and ends at the printer; the page's bytes as
// data are the same with or without a screen.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "print_fixture.h"
#include "support/test_program.h"

namespace tagmora::testing {
namespace {

using namespace pcl_bytes;

// Every label of the sheet filled with 45 names.
void FillPage(Program& program) {
  for (int n = 1; n <= PositionCount(program.settings.diskSize); ++n)
    FillLabel(program, n, "LABEL " + std::to_string(n), NumberedNames(45));
}

struct PrintedPage {
  std::string bytes;
  size_t writes;
};

// A full page printed with F3 on a printer that takes everything.
PrintedPage PlainRun(DiskSize size) {
  TestProgram t;
  t.StartUp();
  t.program.settings.diskSize = size;
  FillPage(t.program);
  t.platform.Key(key::Enter);
  EXPECT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  return {t.platform.printed, t.platform.printerWrites};
}

struct SenderTest : ::testing::Test {
  TestProgram t;
  void SetUp() override {
    t.StartUp();
    FillPage(t.program);
  }
  // The steady clock when the first prompt's tone paused.
  int64_t promptAt = -1;
  void WatchForPrompt() {
    t.platform.onPause = [this](int) {
      if (promptAt < 0) promptAt = t.platform.steadyMs;
    };
  }
  bool Print(const std::string& keys) {
    t.platform.Key(key::Enter).Keys(keys);
    return t.Until([&] { t.program.printing.run.PrintPage(); });
  }
};

TEST_F(SenderTest, APageGoesOutInOneWritePerRow) {
  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    const PrintedPage page = PlainRun(size);
    // The status is looked at before every row, so a row is the largest write; the page end
    // goes with the last row.
    EXPECT_EQ(page.writes, SheetRows(size).size());
    EXPECT_GT(page.bytes.size() / page.writes, 4096u) << "a full page's writes average over 4 KB";
  }
}

TEST_F(SenderTest, TheRenderedPageIsWhatARunSends) {
  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    for (bool comment : {false, true}) {
      TestProgram p;
      p.StartUp();
      p.program.settings.diskSize = size;
      p.program.settings.addComment = comment;
      FillPage(p.program);
      FillLabel(p.program, 2, "DIRS", {{"GAMES", true}, {"A.TXT"}}, 0xCD, "NOTE");
      p.platform.Key(key::Enter);
      ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
      const PagePcl page = RenderPage(p.program.page, p.program.settings);
      EXPECT_EQ(page.stream.Data(), p.platform.printed);
      EXPECT_EQ(page.stream.Data().substr(page.endStart), kFormFeedReset);
      ASSERT_EQ(page.rowStarts.size(), SheetRows(size).size());
      EXPECT_EQ(page.rowStarts[0], 0u);
    }
  }
}

TEST_F(SenderTest, PartialWritesLoseNothing) {
  const PrintedPage plain = PlainRun(DiskSize::Size525);
  for (size_t most : {1u, 7u, 4095u}) {
    SCOPED_TRACE(most);
    TestProgram p;
    p.StartUp();
    FillPage(p.program);
    p.platform.printerTakesAtMost = most;
    p.platform.Key(key::Enter);
    ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
    EXPECT_EQ(p.platform.printed, plain.bytes);
    EXPECT_FALSE(p.program.flags.printCancelled);
    EXPECT_GE(p.platform.printerWrites, plain.bytes.size() / most);
  }
}

struct StallCase {
  const char* name;
  std::vector<size_t> stalledBytes;  // indexes of offers the printer does not take for 5.01 s
  std::string answers;
};

TEST_F(SenderTest, AStallAnsweredNoResendsWhatThePrinterDidNotTake) {
  const PrintedPage plain = PlainRun(DiskSize::Size525);
  const std::vector<StallCase> cases = {
      {"the first byte", {0}, "N"},
      {"inside the first command", {2}, "N"},
      {"deep in the page", {4100}, "N"},
      {"twice in a row at the same byte", {4100, 4101}, "NN"},
      {"the page end", {plain.bytes.size() - 2}, "N"},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram p;
    p.StartUp();
    FillPage(p.program);
    p.platform.printerBehaviour = [&c](size_t index) {
      for (size_t stalled : c.stalledBytes) {
        if (index == stalled) return PrinterOutcome{501, 0, false};
      }
      return PrinterOutcome{};
    };
    p.platform.Key(key::Enter).Keys(c.answers);
    ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
    EXPECT_EQ(p.platform.printed, plain.bytes);
    EXPECT_EQ(p.platform.Beeps(), static_cast<int>(c.answers.size())) << "one time-out prompt per stall";
    EXPECT_EQ(p.platform.KeysLeft(), 0u);
    EXPECT_FALSE(p.program.flags.printCancelled);
  }
}

TEST_F(SenderTest, AStallAnsweredYesEjectsThePage) {
  t.platform.printerBehaviour = [](size_t index) {
    return index == 100 ? PrinterOutcome{501, 0, false} : PrinterOutcome{};
  };
  ASSERT_TRUE(Print("Y"));
  const std::string plain = PlainRun(DiskSize::Size525).bytes;
  EXPECT_EQ(t.platform.printed, plain.substr(0, 100) + kFormFeedReset);
  EXPECT_TRUE(t.program.flags.printCancelled);
  EXPECT_EQ(t.platform.printerRunsCancelled, std::vector<bool>{true});
}

TEST_F(SenderTest, APrinterThatTakesNothingBringsThePromptAfterFiveSeconds) {
  // Not taken, no time given: each write waits as long as it is told.
  t.platform.printerBehaviour = [](size_t) { return PrinterOutcome{0, 0, false}; };
  WatchForPrompt();
  const int64_t start = t.platform.steadyMs;
  EXPECT_FALSE(Print(""));  // stops inside the prompt
  EXPECT_EQ(t.platform.Beeps(), 1);
  EXPECT_GE(promptAt - start, kPrinterWriteLimitMs);
  EXPECT_LT(promptAt - start, kPrinterWriteLimitMs + 100);
  EXPECT_TRUE(t.platform.printed.empty());
  // While it waited the keyboard was looked at by time, not at every write.
  EXPECT_LE(t.platform.keyPolls, 1 + static_cast<size_t>(kPrinterWriteLimitMs / kKeyPollIntervalMs));
  EXPECT_GE(t.platform.keyPolls, static_cast<size_t>(kPrinterWriteLimitMs / 50)) << "at least every 50 ms";
}

TEST_F(SenderTest, EscapeWhileThePrinterStallsAsksWithinFiftyMilliseconds) {
  t.platform.printerBehaviour = [](size_t) { return PrinterOutcome{0, 0, false}; };
  t.platform.keysAtSteadyMs[1234] = {key::Escape};
  WatchForPrompt();
  ASSERT_TRUE(Print("Y"));
  EXPECT_GE(promptAt, 1234);
  EXPECT_LE(promptAt, 1234 + 50);
  EXPECT_EQ(t.platform.Beeps(), 1) << "only the interruption prompt";
  EXPECT_TRUE(t.program.flags.printCancelled);
}

TEST_F(SenderTest, EscapeAnsweredNoDuringAStallWaitsTheFullTimeAgain) {
  t.platform.printerBehaviour = [](size_t) { return PrinterOutcome{0, 0, false}; };
  t.platform.keysAtSteadyMs[4000] = {key::Escape};
  int64_t timeoutPromptAt = -1;
  t.platform.onPause = [&](int) {
    if (t.platform.Beeps() == 2 && timeoutPromptAt < 0) timeoutPromptAt = t.platform.steadyMs;
  };
  EXPECT_FALSE(Print("N"));  // then the time-out prompt, where the script ends
  EXPECT_EQ(t.platform.Beeps(), 2);
  EXPECT_GE(timeoutPromptAt, 4000 + kPrinterWriteLimitMs);
}

TEST_F(SenderTest, AFastPrinterCostsOneKeyPollPerInterval) {
  t.platform.printerTakesAtMost = 64;
  ASSERT_TRUE(Print(""));
  // No time passes on this printer, so the first poll is the only one.
  EXPECT_EQ(t.platform.keyPolls, 1u);
  EXPECT_GT(t.platform.printerWrites, 300u);
}

TEST_F(SenderTest, TheSlowPhaseBelongsToTheTextItBeganIn) {
  // 20 hundredths a byte: one text of 30 bytes passes 500 after its first slow byte, two texts
  // of 20 bytes never do.
  struct Case {
    std::vector<std::string> texts;
    int prompts;
  };
  const std::vector<Case> cases = {{{std::string(30, 'a')}, 1},
                                   {{std::string(20, 'a'), std::string(20, 'b')}, 0}};
  for (const Case& c : cases) {
    TestProgram p;
    p.platform.printerBehaviour = [](size_t) { return PrinterOutcome{20, 0}; };
    p.platform.Keys("N");
    PclStream stream;
    for (const std::string& text : c.texts) stream.Append(text);
    bool cancel = false;
    p.Until([&] { p.program.printing.writer.Send(stream, cancel); });
    EXPECT_EQ(p.platform.Beeps(), c.prompts) << c.texts.size();
    EXPECT_EQ(p.platform.printed, stream.Data());
  }
}

TEST_F(SenderTest, ARunBeginsAndEndsAtThePrinter) {
  TestProgram p;
  p.StartUp();
  FillLabel(p.program, 3, "GAMES   ", NumberedNames(2));
  FillLabel(p.program, 1, "TOOLS", NumberedNames(2));
  p.platform.Keys("\r");
  ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
  ASSERT_EQ(p.platform.printerRuns.size(), 1u);
  EXPECT_EQ(p.platform.printerRuns[0].title, "TOOLS, GAMES");
  EXPECT_EQ(p.platform.printerRuns[0].stock, "avery-5197");
  EXPECT_EQ(p.platform.printerRunsCancelled, std::vector<bool>{false});
}

TEST_F(SenderTest, APrinterNotReadyAtTheRunIsReportedAndTheNextRunPrints) {
  t.platform.printerBeginError = 160;
  ASSERT_TRUE(Print(std::string(1, key::Escape)));  // closes the error message
  EXPECT_TRUE(t.platform.printed.empty()) << "nothing, not even the page end";
  EXPECT_EQ(t.platform.printerAttempts, 0u);
  EXPECT_TRUE(t.program.flags.errorReported);
  EXPECT_TRUE(t.platform.printerRunsCancelled.empty()) << "a run that did not begin does not end";

  // Switched on: the next run prints the whole page.
  t.platform.printerBeginError = 0;
  ASSERT_TRUE(Print(""));
  EXPECT_EQ(t.platform.printed, PlainRun(DiskSize::Size525).bytes);
  EXPECT_EQ(t.platform.printerRuns.size(), 2u);
}

TEST_F(SenderTest, APrinterThatCannotEndTheRunSaysSo) {
  t.platform.printerEndError = 160;
  ASSERT_FALSE(Print(""));  // stops in the error message
  EXPECT_TRUE(ScreenShows(t.screen(), "Printer/Peripheral Device NOT Ready!"));
  EXPECT_EQ(t.platform.printed, PlainRun(DiskSize::Size525).bytes);
}

TEST_F(SenderTest, ARunBeginsOnACleanChannel) {
  // The page end of a cancelled run failed and left its error; the next run does not inherit it.
  t.platform.printerBehaviour = [](size_t index) {
    return index == 50 ? PrinterOutcome{0, 160} : index > 50 ? PrinterOutcome{0, 159} : PrinterOutcome{};
  };
  ASSERT_TRUE(Print(std::string(1, key::Escape)));
  EXPECT_EQ(t.program.dos.ioResult, 159);
  t.platform.printerBehaviour = nullptr;
  t.platform.printed.clear();
  ASSERT_TRUE(Print(""));
  EXPECT_EQ(t.platform.printed, PlainRun(DiskSize::Size525).bytes);
}

}  // namespace
}  // namespace tagmora::testing
