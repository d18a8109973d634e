// The F3 print run: refusal, the ready notice, the row order, the page end, cancellations.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "print_fixture.h"
#include "support/test_program.h"

namespace tagmora::testing {
namespace {

using namespace pcl_bytes;

// Runs whole page prints against a scripted platform and checks the bytes that reach the printer,
// the screen and the program's flags. Keys are queued before the run starts; Until returns true
// when the run finishes and false when the script ends while something still waits for a key,
// which leaves that message on the screen to be read. The printer side is scripted by byte index,
// so an error, a delay or a key can be tied to one exact byte. Expected output is put together
// from the shared PCL constants, and a row without labels sends just the row end defined here.
const std::string kRowEnd = kVmi8 + kLarge;

struct PrintRunTest : ::testing::Test {
  TestProgram t;
  void SetUp() override { t.StartUp(); }
  // F3 on the main screen, then the given keys; the command loop runs until the script ends.
  void PressF3(const std::string& keys) {
    t.platform.Extended(scan::F3).Keys(keys);
    // The result of Until is dropped because the command loop does not return by itself; the end
    // of the script is what stops it.
    t.Until([&] { t.program.RunCommandLoop(); });
  }
  // Every label on the 5.25-inch sheet: LABEL01 ... LABEL12.
  void FillAll525() {
    // The zero keeps the titles the same length and distinct. Without it a search for LABEL1 would
    // also match inside LABEL10.
    for (int n = 1; n <= 12; ++n)
      FillLabel(t.program, n, "LABEL" + std::string(n < 10 ? "0" : "") + std::to_string(n), NumberedNames(3));
  }
};

// The same refusal is seen twice: first with no key to close it, so the message can be read from
// the screen, then with Escape, so the call returns and the screen can be compared.
TEST_F(PrintRunTest, AnEmptyPageIsRefused) {
  t.platform.Extended(scan::F3);
  EXPECT_FALSE(t.Until([&] { t.program.RunCommandLoop(); }));
  EXPECT_TRUE(ScreenShows(t.screen(), "No label positions have been filled!"));
  EXPECT_EQ(t.platform.printerAttempts, 0u);

  TestProgram p;
  p.StartUp();
  const VideoMemory before = p.platform.Video();
  p.platform.Key(key::Escape);
  ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
  EXPECT_EQ(p.platform.printerAttempts, 0u);
  EXPECT_EQ(p.platform.Video().cells, before.cells);
}

// Keys other than Enter and Escape sound a tone and leave the notice up. The first part therefore
// ends inside the notice, while the second shows that Escape still works after a wrong key and
// leaves the printer untouched.
TEST_F(PrintRunTest, TheReadyNoticeWaitsForEnterOrEscape) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  t.platform.Keys("x").Extended(scan::Up);
  EXPECT_FALSE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_TRUE(ScreenShows(t.screen(), "Ready printer and press ◄─┘ to begin"));
  EXPECT_EQ(t.platform.ErrorTones(), 3) << "one for x, two for the arrow key";
  EXPECT_EQ(t.platform.printerAttempts, 0u);

  TestProgram p;
  p.StartUp();
  FillLabel(p.program, 1, "UTILITIES", NumberedNames(3));
  const VideoMemory screenBefore = p.platform.Video();
  p.platform.Keys("x").Key(key::Escape);
  ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
  EXPECT_EQ(p.platform.printerAttempts, 0u);
  EXPECT_EQ(p.platform.Video().cells, screenBefore.cells);
}

// The ready notice's bottom frame line (row 12, columns 19-60) says where the print goes; the
// rest of the notice is as it always was.
TEST_F(PrintRunTest, TheReadyNoticeSaysWhereThePrintGoes) {
  // Counts are screen cells, not bytes, since the frame characters take several bytes each in
  // UTF-8. Columns 19 to 60 are 42 cells: two corners and 40 between them.
  const auto line = [](int before, const std::string& text, int after) {
    std::string row = "╚";
    for (int i = 0; i < before; ++i) row += "═";
    row += text;
    for (int i = 0; i < after; ++i) row += "═";
    return row + "╝";
  };
  // The arrows and their blanks take 6 cells and at least one frame cell stays on each side, so a
  // description has room for 32. LPT1.PCL gives 13 + 14 + 13 = 40. The 47 characters of the
  // longest path are cut to three dots and the last 29. The queue name leaves 17 frame cells, and
  // the odd one goes to the left.
  struct Case {
    std::string description, bottom;
  } cases[] = {
      {"LPT1.PCL", line(13, " ► LPT1.PCL ◄ ", 13)},
      {"/srv/labels/box-twelve.pdf (PDF)", line(1, " ► /srv/labels/box-twelve.pdf (PDF) ◄ ", 1)},
      {"/home/ann/diskettes/box-twelve/labels.pdf (PDF)",
       line(1, " ► ...s/box-twelve/labels.pdf (PDF) ◄ ", 1)},
      {"CUPS queue office", line(9, " ► CUPS queue office ◄ ", 8)},
  };
  for (const Case& c : cases) {
    TestProgram p;
    p.StartUp();
    p.platform.printerDescription = c.description;
    FillLabel(p.program, 1, "UTILITIES", NumberedNames(3));
    // No key is queued, so the run stops with the notice still on the screen, where its rows can
    // be read.
    EXPECT_FALSE(p.Until([&] { p.program.printing.run.PrintPage(); }));
    EXPECT_EQ(ScreenText(p.program.screen, 12, 19, 60), c.bottom) << c.description;
    EXPECT_EQ(ScreenText(p.program.screen, 10, 19, 60), "║  Ready printer and press ◄─┘ to begin  ║")
        << c.description;
    std::string top = "╔";
    for (int i = 0; i < 40; ++i) top += "═";
    EXPECT_EQ(ScreenText(p.program.screen, 8, 19, 60), top + "╗") << c.description;
    for (int col = 19; col <= 60; ++col)
      EXPECT_EQ(p.program.screen.Cell(12, col).attr, p.colors().dialogFrame) << c.description << " " << col;
  }
}

TEST_F(PrintRunTest, ACompletedRunEndsThePageAndRestoresTheScreen) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  const VideoMemory before = t.platform.Video();
  std::string notice;
  uint8_t noticeAttr = 0;
  // Called for each byte offered. The wait notice is gone once the run is over, so it is copied
  // while the first byte is on its way; the default outcome lets the byte through without delay or
  // error.
  t.platform.printerBehaviour = [&](size_t index) {
    if (index == 0) {
      notice = t.program.screen.RowText(10);
      noticeAttr = t.program.screen.Cell(10, 30).attr;
    }
    return PrinterOutcome{};
  };
  t.platform.Key(key::Enter);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));

  EXPECT_NE(notice.find("Please wait while printing page"), std::string::npos);
  EXPECT_EQ(noticeAttr, t.colors().noticeText | 0x80);
  const std::string& out = t.platform.printed;
  // Must hold before the subtractions below: the sizes are unsigned, and a shorter output would
  // wrap around to a huge offset.
  ASSERT_GT(out.size(), kFormFeedReset.size());
  const std::string rowStart = kVmi5 + kCrLf + kVmi8 + kLarge;
  EXPECT_EQ(out.substr(0, rowStart.size()), rowStart);
  EXPECT_EQ(out.substr(out.size() - kFormFeedReset.size()), kFormFeedReset);
  // Rows 2 to 6 hold nothing: each sends only its end.
  EXPECT_EQ(out.substr(out.size() - kFormFeedReset.size() - 6 * kRowEnd.size()),
            Repeat(kRowEnd, 6) + kFormFeedReset);
  EXPECT_FALSE(t.program.flags.printCancelled);
  EXPECT_EQ(t.platform.Video().cells, before.cells);
  // Printing does not use up the page; its labels stay filled for another run.
  EXPECT_TRUE(t.program.page.entries[0].filled);
}

// Before the page's bytes the printer is told where the labels are placed and how the page
// prints with other values: with its own, exactly the bytes it is sent.
TEST_F(PrintRunTest, TheRunNotesThePageItPrints) {
  FillLabel(t.program, 3, "UTILITIES", NumberedNames(3));
  t.program.settings.diskSize = DiskSize::Size35;
  t.program.settings.startRow35 = 9;
  t.program.settings.leftMargin35 = 4;
  t.platform.Key(key::Enter);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  ASSERT_EQ(t.platform.printerNotes.size(), 1u);
  const PageNote& note = t.platform.printerNotes[0];
  EXPECT_EQ(note.startRow, 9);
  EXPECT_EQ(note.leftMargin, 4);
  // Fatal on failure, because the next lines call it.
  ASSERT_TRUE(note.relayout);
  EXPECT_EQ(note.relayout(9, 4), t.platform.printed);
  // Label 3 of the 3.5-inch sheet at start row 2 and left margin 15: row 2, column 15 + 53.
  EXPECT_NE(note.relayout(2, 15).find("\x1B&a2R\x1B&a68C"), std::string::npos);
  // The given row takes the place of the page's own row 9; nothing is left at the old position.
  EXPECT_EQ(note.relayout(2, 15).find("\x1B&a9R"), std::string::npos);
  EXPECT_EQ(t.program.settings.startRow35, 9) << "the settings stay as they were";
  ASSERT_EQ(t.platform.printerRuns.size(), 1u);
  EXPECT_EQ(t.platform.printerRuns[0].stock, "avery-5196");
  EXPECT_EQ(t.platform.printerRuns[0].media, "na_letter_8.5x11in");
}

// On the stock of a label printer the run is the same, byte for byte; the job names the stock
// and no paper, and the note carries each filled label's lines in label order. A sheet's note
// carries none.
TEST_F(PrintRunTest, ALabelPrintersStockIsToldWithTheLabelsLines) {
  // Label 5 is filled before label 2, so finding SECOND first in the note shows that the order
  // comes from the positions and not from the order of filling.
  FillLabel(t.program, 5, "FIFTH", {{"GAMES", true}, {"A.TXT"}});
  FillLabel(t.program, 2, "SECOND", NumberedNames(7));
  t.platform.Key(key::Enter);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  const std::string sheetBytes = t.platform.printed;
  // Only the bytes are cleared. Runs and notes keep adding up, which is why the second run is
  // looked up at index 1 below.
  t.platform.printed.clear();
  t.platform.printerStock = "dymo-30256";
  t.platform.Key(key::Enter);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printed, sheetBytes);
  ASSERT_EQ(t.platform.printerRuns.size(), 2u);
  EXPECT_EQ(t.platform.printerRuns[1].stock, "dymo-30256");
  EXPECT_EQ(t.platform.printerRuns[1].media, "");
  ASSERT_EQ(t.platform.printerNotes.size(), 2u);
  EXPECT_TRUE(t.platform.printerNotes[0].labels.empty());
  const std::vector<LabelLines>& labels = t.platform.printerNotes[1].labels;
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].title.substr(0, 6), "SECOND");
  EXPECT_EQ(labels[1].title.substr(0, 5), "FIFTH");
  EXPECT_EQ(labels[1].separator, std::string(38, '\xC4'));
  ASSERT_EQ(labels[1].names.size(), 9u) << "nine name lines of five cells";
  EXPECT_EQ(labels[1].names[0].size(), 5u);
  EXPECT_EQ(labels[1].names[0][0].cell, "GAMES        ");
  EXPECT_TRUE(labels[1].names[0][0].directory);
  EXPECT_FALSE(labels[1].names[0][1].directory);
  // Nine lines of five cells are 45 places and this label has two names, so the last cell is blank
  // but still has its full width of 13.
  EXPECT_EQ(labels[1].names[8][4].cell, std::string(13, ' '));
}

TEST_F(PrintRunTest, OnlyLabelTwelveOnTheFiveAndAQuarterInchSheet) {
  FillLabel(t.program, 12, "LAST ONE", NumberedNames(2));
  PressF3("\r");
  const std::string& out = t.platform.printed;
  // Two labels share a row, so label 12 is the right half of row six. The empty label 11 still
  // sends its position, column 1, before label 12 follows at column 42 of the same row.
  const std::string rowSix = kVmi5 + kCrLf + kVmi8 + kLarge + kVmi5 + kCrLf + kVmi8 + Row(51) + Col(1);
  EXPECT_EQ(out.substr(0, 5 * kRowEnd.size() + rowSix.size()), Repeat(kRowEnd, 5) + rowSix);
  EXPECT_NE(
      out.find(Row(51) + Col(42) + kSmall + " " + kLarge + kBoldOn + Margin(0) + kSerif + kSans + "LAST ONE"),
      std::string::npos);
  EXPECT_EQ(out.substr(out.size() - kRowEnd.size() - kFormFeedReset.size()), kRowEnd + kFormFeedReset);
}

TEST_F(PrintRunTest, RowsPrintTopToBottomOnBothSheets) {
  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    TestProgram p;
    p.StartUp();
    p.program.settings.diskSize = size;
    const int count = PositionCount(size);
    // Filled from the last label to the first, so the printed order cannot come from the order of
    // filling.
    for (int n = count; n >= 1; --n) FillLabel(p.program, n, "T" + std::to_string(n), {});
    p.platform.Key(key::Enter);
    ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
    size_t last = 0;
    for (int n = 1; n <= count; ++n) {
      // The font commands on both sides pin the whole title; T1 alone would also be found in T10.
      const size_t at = p.platform.printed.find(kSans + "T" + std::to_string(n) + kCourier);
      ASSERT_NE(at, std::string::npos) << n;
      EXPECT_GT(at, last) << n;
      last = at;
    }
  }
}

TEST_F(PrintRunTest, CancellingInTheThirdRowEjectsThePageDirectly) {
  FillAll525();
  // Find where label 5's title goes in a complete run, then cancel there.
  TestProgram whole;
  whole.StartUp();
  // Copying the entries bypasses FillLabel, so the flag that the page holds labels has to be set
  // by hand afterwards.
  for (int n = 1; n <= 12; ++n)
    whole.program.page.entries[static_cast<size_t>(n - 1)] =
        t.program.page.entries[static_cast<size_t>(n - 1)];
  whole.program.page.hasFilledLabels = true;
  whole.platform.Key(key::Enter);
  ASSERT_TRUE(whole.Until([&] { whole.program.printing.run.PrintPage(); }));
  const size_t title5 = whole.platform.printed.find("LABEL05");
  ASSERT_NE(title5, std::string::npos);

  // Escape arrives with the first byte of the title. That byte still goes out, hence title5 + 1
  // bytes in the expected output, and then the page end follows without the rest of the row or the
  // rows below.
  t.platform.keysAtPrinterByte[title5] = {key::Escape};
  t.platform.Keys("\rY");
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printed, whole.platform.printed.substr(0, title5 + 1) + kFormFeedReset);
  EXPECT_TRUE(t.program.flags.printCancelled);
}

TEST_F(PrintRunTest, NotReadyAtTheFirstRowStillEjectsAndResets) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  t.platform.printerStatus = 0x57;  // bit 3 low
  // Enter starts the run and Escape closes the not-ready message. No keys left over proves that
  // the message did appear and wait.
  t.platform.Keys("\r").Key(key::Escape);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printed, kFormFeedReset);
  EXPECT_TRUE(t.program.flags.printCancelled);
  EXPECT_EQ(t.platform.KeysLeft(), 0u);
}

TEST_F(PrintRunTest, EveryRowTestsThePrinterAlsoWithoutFilledLabels) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  const std::string firstRow = RowBytes(t.program, 1);

  // The printer goes off line while the first row prints; the second row holds nothing.
  t.platform.printerBehaviour = [&](size_t) {
    // The status drops with the very first byte, yet the whole first row is sent: the status is
    // tested before a row, not during it.
    t.platform.printerStatus = 0x00;
    return PrinterOutcome{};
  };
  t.platform.Keys("\r").Key(key::Escape);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printed, firstRow + kFormFeedReset);
  EXPECT_TRUE(t.program.flags.printCancelled);
  EXPECT_EQ(t.platform.KeysLeft(), 0u) << "the not-ready message waited for Escape";
}

TEST_F(PrintRunTest, APendingErrorKeepsTheDirectWritesUnsent) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  // Byte 10 takes 501 hundredths of a second, just past the limit of 500, and also fails. Y at the
  // time-out prompt cancels with the error still pending, so the page end is not even attempted:
  // indexes 0 to 10 make 11 attempts.
  t.platform.printerBehaviour = [](size_t i) {
    return i == 10 ? PrinterOutcome{501, 159} : PrinterOutcome{};
  };
  t.platform.Keys("\rY");
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printerAttempts, 11u);
  EXPECT_EQ(t.program.dos.ioResult, 159);
  EXPECT_TRUE(t.program.flags.printCancelled);
}

TEST_F(PrintRunTest, AReportedWriteErrorEndsTheRun) {
  FillLabel(t.program, 1, "UTILITIES", NumberedNames(3));
  t.platform.printerBehaviour = [](size_t i) { return PrinterOutcome{0, i == 10 ? 160 : 0}; };
  t.platform.Keys("\r").Key(key::Escape);
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  // The report cleared the error, so the page end goes out after the ten bytes.
  EXPECT_EQ(t.platform.printed.substr(10), kFormFeedReset);
  // Ten bytes taken, one failed and three for the page end make 14.
  EXPECT_EQ(t.platform.printerAttempts, 14u);
  EXPECT_TRUE(t.program.flags.errorReported);
}

TEST_F(PrintRunTest, APageCanBePrintedTwice) {
  FillLabel(t.program, 3, "AGAIN", NumberedNames(5));
  // Both Enters are queued at once and each run takes one. Equal halves in the output show that
  // the first run leaves nothing behind that changes the second.
  t.platform.Keys("\r\r");
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  const std::string first = t.platform.printed;
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  EXPECT_EQ(t.platform.printed, first + first);
}

}  // namespace
}  // namespace tagmora::testing
