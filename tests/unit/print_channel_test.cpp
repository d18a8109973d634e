// The printer channel: PrinterWrite's keyboard checks, its timing, the pending error, the clock
// and the status test.
#include <gtest/gtest.h>

#include <functional>

#include "platform/keys.h"
#include "print_fixture.h"
#include "support/test_program.h"

namespace tagmora::testing {
namespace {

constexpr int64_t kDay = 24LL * 360000;

struct PrintChannelTest : ::testing::Test {
  TestProgram t;
  bool cancel = false;
  void Write(std::string_view text) { SendText(t.program.printing.writer, cancel, text); }
};

TEST_F(PrintChannelTest, SendsEveryCharacterOfAText) {
  const std::string text{'A', 'B', '\0', '\xFF', 'C'};
  Write(text);
  EXPECT_EQ(t.platform.printed, text);
  EXPECT_FALSE(cancel);
}

TEST_F(PrintChannelTest, SendsAtMostFortyCharacters) {
  Write(std::string(50, 'x'));
  EXPECT_EQ(t.platform.printed, std::string(40, 'x'));
}

TEST_F(PrintChannelTest, AnEmptyTextOrACancelledPrintSendsAndPollsNothing) {
  t.platform.TypeAhead({key::Escape});
  Write("");
  cancel = true;
  Write("ABC");
  EXPECT_EQ(t.platform.printerAttempts, 0u);
  EXPECT_EQ(t.platform.TypeAheadLeft(), 1u);
  EXPECT_TRUE(t.platform.sounds.empty());
}

struct KeyCase {
  const char* name;
  std::vector<uint8_t> typed;  // arrives after "B" has been written
  std::string answer;          // the script's answer to a prompt
  std::string printed;
  bool cancelled;
  int beeps;
  int errorTones;
};

TEST_F(PrintChannelTest, KeysTypedWhilePrinting) {
  const std::vector<KeyCase> cases = {
      {"Escape answered Y", {key::Escape}, "Y", "AB", true, 1, 0},
      {"Escape answered y", {key::Escape}, "y", "AB", true, 1, 0},
      {"Escape answered N", {key::Escape}, "N", "ABCDEF", false, 1, 0},
      {"Escape answered Escape", {key::Escape}, "\x1B", "ABCDEF", false, 1, 0},
      {"another key", {'x'}, "", "ABCDEF", false, 0, 1},
      {"an extended key", {key::Extended, scan::Up}, "", "ABCDEF", false, 0, 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram p;
    p.platform.keysAtPrinterByte[1] = c.typed;
    p.platform.Keys(c.answer);
    bool cancelled = false;
    ASSERT_TRUE(p.Until([&] { SendText(p.program.printing.writer, cancelled, "ABCDEF"); }));
    EXPECT_EQ(p.platform.printed, c.printed);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(p.platform.Beeps(), c.beeps);
    EXPECT_EQ(p.platform.ErrorTones(), c.errorTones);
    EXPECT_EQ(p.platform.KeysLeft(), 0u);
  }
}

TEST_F(PrintChannelTest, EscapeAsksWhetherToCancel) {
  t.platform.keysAtPrinterByte[0] = {key::Escape};
  EXPECT_FALSE(t.Until([&] { Write("AB"); }));  // stopped inside the prompt
  EXPECT_TRUE(ScreenShows(t.screen(), "Print interrupted!  Cancel print?"));
  EXPECT_EQ(t.platform.printed, "A");
}

struct TimingCase {
  const char* name;
  int length;
  std::function<int(size_t)> hundredths;  // duration of each byte's write
  int promptAfterByte;                    // -1: no prompt
  int64_t startClock = 12 * 360000;
  int tickPerRead = 0;
};

TEST(PrinterWriteTimingTest, TimeOutPrompt) {
  const std::vector<TimingCase> cases = {
      {"a write of exactly 500 hundredths", 1, [](size_t) { return 500; }, -1},
      {"a write of 501 hundredths", 1, [](size_t) { return 501; }, 0},
      // The slow phase starts at the end of byte 0: 20 x 26 = 520 > 500 after byte 26.
      {"steady slow characters", 30, [](size_t) { return 20; }, 26},
      // Fast bytes first: the phase starts at the end of byte 10, 20 x 26 after byte 36.
      {"slow after fast characters", 40, [](size_t i) { return i < 10 ? 0 : 20; }, 36},
      // 7 is below the threshold: the phase starts at byte 1 and reaches only 13 x 38 = 494.
      {"a first character just below the threshold", 40, [](size_t i) { return i == 0 ? 7 : 13; }, -1},
      // 8 starts the phase at byte 0: 13 x 39 = 507 after byte 39.
      {"a first character at the threshold", 40, [](size_t i) { return i == 0 ? 8 : 13; }, 39},
      // 23:59:59.99 before, 00:00:05.99 after: a negative difference.
      {"a write across midnight", 1, [](size_t) { return 600; }, -1, kDay - 1},
      // Readings move the clock by 1: before 23:59:59.78, after 23:59:59.99, slow start 00:00:00.00,
      // which never measures, and later slow bytes do not start the phase again.
      {"a slow phase starting at 00:00:00.00", 40, [](size_t) { return 20; }, -1, kDay - 22, 1},
      // The same away from midnight: each byte costs 20 + 3 readings; 1 + 23 x 22 = 507 after byte 22.
      {"a slow phase with the clock moving between readings", 40, [](size_t) { return 20; }, 22, 12 * 360000,
       1},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.platform.clock = c.startClock;
    t.platform.clockTickPerRead = c.tickPerRead;
    t.platform.printerBehaviour = [&c](size_t i) { return PrinterOutcome{c.hundredths(i), 0}; };
    t.platform.Keys("Y");
    bool cancel = false;
    ASSERT_TRUE(t.Until([&] { SendText(t.program.printing.writer, cancel, std::string(c.length, '.')); }));
    if (c.promptAfterByte < 0) {
      EXPECT_FALSE(cancel);
      EXPECT_EQ(t.platform.printed.size(), static_cast<size_t>(c.length));
      EXPECT_EQ(t.platform.KeysLeft(), 1u);
    } else {
      EXPECT_TRUE(cancel);
      EXPECT_EQ(t.platform.printed.size(), static_cast<size_t>(c.promptAfterByte + 1));
      EXPECT_EQ(t.platform.Beeps(), 1);
    }
  }
}

TEST(PrinterWriteTimingTest, ResumingRestartsTheSlowPhaseWithoutResendingTheCharacter) {
  TestProgram t;
  // Byte 0 times out on its own (answered N); the phase starts again at the end of byte 1 and
  // times out after byte 27 (20 x 26 = 520), answered Y.
  t.platform.printerBehaviour = [](size_t i) { return PrinterOutcome{i == 0 ? 501 : 20, 0}; };
  t.platform.Keys("NY");
  bool cancel = false;
  std::string text;
  for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + i % 26);
  ASSERT_TRUE(t.Until([&] { SendText(t.program.printing.writer, cancel, text); }));
  EXPECT_TRUE(cancel);
  EXPECT_EQ(t.platform.printed, text.substr(0, 28));
  EXPECT_EQ(t.platform.Beeps(), 2);
  EXPECT_EQ(t.platform.KeysLeft(), 0u);
}

TEST(PrinterWriteTimingTest, ResumingEndsTheSlowPhase) {
  TestProgram t;
  // The phase times out after byte 26 (answered N); the bytes after it are fast, so no new
  // phase starts and the old one is not measured any more.
  t.platform.printerBehaviour = [](size_t i) { return PrinterOutcome{i <= 26 ? 20 : 0, 0}; };
  t.platform.Keys("NY");
  bool cancel = false;
  ASSERT_TRUE(t.Until([&] { SendText(t.program.printing.writer, cancel, std::string(30, '.')); }));
  EXPECT_FALSE(cancel);
  EXPECT_EQ(t.platform.printed.size(), 30u);
  EXPECT_EQ(t.platform.Beeps(), 1);
}

TEST(PrinterWriteTimingTest, TheTimeOutPromptAsksWhetherToCancel) {
  TestProgram t;
  t.platform.printerBehaviour = [](size_t) { return PrinterOutcome{501, 0, false}; };
  bool cancel = false;
  EXPECT_FALSE(t.Until([&] { SendText(t.program.printing.writer, cancel, "AB"); }));
  EXPECT_TRUE(ScreenShows(t.screen(), "Printer error!  Cancel print?"));
  EXPECT_EQ(t.platform.printerAttempts, 1u);
}

TEST_F(PrintChannelTest, AFailedWriteIsReportedAndCancels) {
  t.platform.printerBehaviour = [](size_t i) { return PrinterOutcome{0, i == 2 ? 159 : 0}; };
  EXPECT_FALSE(t.Until([&] { Write("ABCDEF"); }));
  EXPECT_TRUE(ScreenShows(t.screen(), "Printer OUT of Paper!"));

  TestProgram p;
  p.platform.printerBehaviour = t.platform.printerBehaviour;
  p.platform.Key(key::Escape);
  bool cancelled = false;
  ASSERT_TRUE(p.Until([&] { SendText(p.program.printing.writer, cancelled, "ABCDEF"); }));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(p.platform.printed, "AB");
  EXPECT_EQ(p.platform.printerAttempts, 3u);
  EXPECT_EQ(p.program.dos.ioResult, 0);
  EXPECT_TRUE(p.program.flags.errorReported);
}

TEST_F(PrintChannelTest, YesAtTheTimeOutLeavesTheWriteErrorPending) {
  t.platform.printerBehaviour = [](size_t i) { return i == 1 ? PrinterOutcome{501, 160} : PrinterOutcome{}; };
  t.platform.Keys("Y");
  ASSERT_TRUE(t.Until([&] { Write("ABC"); }));
  EXPECT_TRUE(cancel);
  EXPECT_EQ(t.program.dos.ioResult, 160);
  EXPECT_EQ(t.platform.Bells(), 0) << "no error message yet";

  // While it is pending the channel writes nothing; the next report shows it.
  t.program.printing.channel.WriteDirect("Z");
  EXPECT_EQ(t.platform.printerAttempts, 2u);
  EXPECT_EQ(t.platform.printed, "A");
  EXPECT_FALSE(t.Until([&] { t.program.errors.ReportDosError(); }));
  EXPECT_TRUE(ScreenShows(t.screen(), "Printer/Peripheral Device NOT Ready!"));
}

TEST_F(PrintChannelTest, NoAtTheTimeOutDiscardsTheWriteErrorAndGoesOn) {
  t.platform.printerBehaviour = [](size_t i) { return i == 1 ? PrinterOutcome{501, 160} : PrinterOutcome{}; };
  t.platform.Keys("N");
  ASSERT_TRUE(t.Until([&] { Write("ABCD"); }));
  EXPECT_FALSE(cancel);
  EXPECT_EQ(t.program.dos.ioResult, 0);
  EXPECT_EQ(t.platform.printed, "ABCD");  // the B the printer did not take is sent again
}

TEST_F(PrintChannelTest, AnErrorPendingBeforeTheWriteIsReportedAtTheFirstCharacter) {
  t.program.dos.ioResult = 160;
  t.platform.Key(key::Escape);
  ASSERT_TRUE(t.Until([&] { Write("ABC"); }));
  EXPECT_TRUE(cancel);
  EXPECT_EQ(t.platform.printerAttempts, 0u);
  EXPECT_EQ(t.program.dos.ioResult, 0);
}

TEST(PrintClockTest, HundredthsSinceMidnight) {
  const std::vector<std::pair<int64_t, int32_t>> cases = {
      {0, 0}, {kDay - 1, 8639999}, {((12 * 60 + 34) * 60 + 56) * 100 + 78, 4529678}};
  for (const auto& [clock, hundredths] : cases) {
    TestProgram t;
    t.platform.clock = clock;
    EXPECT_EQ(ReadClockHundredths(t.platform), hundredths);
  }
}

TEST(PrintStatusTest, OnlyTheErrorBitCounts) {
  const std::vector<std::pair<uint8_t, bool>> cases = {
      {0xD8, true}, {0x08, true}, {0xF7, false}, {0x00, false}};
  for (const auto& [status, ok] : cases) {
    TestProgram t;
    t.platform.printerStatus = status;
    EXPECT_EQ(t.program.printing.channel.PrinterStatusOk(), ok) << int{status};
  }
}

}  // namespace
}  // namespace tagmora::testing
