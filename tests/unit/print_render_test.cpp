// Label rendering: one sheet row byte for byte on both sheets, comments, margins, cancellation.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "print_fixture.h"
#include "support/test_program.h"

namespace tagmora::testing {
namespace {

using namespace pcl_bytes;

// The separator byte expected under a title when a test names none: the horizontal line of code
// page 437.
const std::string kSeparator = "\xC4";

// One directory and two files, so that both forms of a cell occur. Three names fill one line of a
// 3.5-inch label exactly and leave two blank cells in a line of five on the 5.25-inch one.
std::vector<Name> UtilitiesNames() {
  return {{"GAMES", true}, {"README.TXT"}, {"SETUP.EXE"}};
}

// PrintRow looks at the bytes of a single row of labels, while PrintPage goes through the whole
// printing dialogue, with its keys, printer status and closing form feed and reset.
struct PrintRenderTest : ::testing::Test {
  TestProgram t;
  Settings& settings() { return t.program.settings; }
  void Fill(int number, std::string_view title, const std::vector<Name>& names = {}) {
    FillLabel(t.program, number, title, names);
  }
  // The argument is the first label of a row: 1, 3, 5 and so on with two labels across, 1, 4 and 7
  // with three.
  std::string PrintRow(int8_t firstLabel) { return RowBytes(t.program, firstLabel); }
  // F3 and Enter at the ready notice.
  bool PrintPage() {
    // The Enter is queued beforehand because the run waits for it at the notice. The result is
    // false when the run does not come to its end, for example when it is still waiting at an
    // error message.
    t.platform.Keys("\r");
    return t.Until([&] { t.program.printing.run.PrintPage(); });
  }
};

// One cell as the row prints it: directories between bold italic on and the two offs.
std::string CellCommands(const Name& name) {
  // Both offs are sent after a plain file as well, so its cell differs from a directory's only in
  // lacking the two commands in front.
  return (name.directory ? kBoldOn + kItalicOn : "") + kSmall + kVmi5 + Cell(name.text) + kBoldOff +
         kItalicOff;
}

std::string Cells(const std::vector<Name>& names, size_t first, size_t count) {
  std::string out;
  // Cells past the end of the list are printed as a single space, not left out: with three names,
  // the second line of a 3.5-inch label is three blank cells.
  for (size_t i = first; i < first + count; ++i) out += CellCommands(i < names.size() ? names[i] : Name{" "});
  return out;
}

// Header of one label: positioning, title, separator line and the move to its names' line.
std::string Header35(int row, int col, std::string_view title, const std::string& separatorChar) {
  // The title stands between the switch to the sans font and the return to Courier, and an
  // unfilled label sends the same commands around an empty title. The separator is 23 characters
  // wide here, against 38 on the 5.25-inch sheet.
  return kLarge + kVmi5 + kCrLf + kVmi8 + Row(row) + Col(col) + kBoldOn + Margin(0) + kSerif + kSans +
         std::string(title) + kCourier + Row(row + 1) + Col(col) + Margin(0) + Repeat(separatorChar, 23) +
         Row(row + 2) + Col(col);
}

TEST_F(PrintRenderTest, WorkedExampleOnTheThreeAndAHalfInchSheet) {
  // A left margin of 3 puts the three labels at columns 3 - 2 = 1, 3 + 26 = 29 and 3 + 53 = 56.
  settings().diskSize = DiskSize::Size35;
  settings().startRow35 = 14;
  settings().leftMargin35 = 3;
  const std::vector<Name> names = UtilitiesNames();
  Fill(1, "UTILITIES", names);

  std::string expected = kVmi5 + kVmi8;
  expected += Header35(14, 1, "UTILITIES", kSeparator);
  // Labels 2 and 3 are not filled, so their separator is byte 0, sent 23 times. It is built by
  // count because a "\0" literal would turn into an empty string.
  expected += Header35(14, 29, "", std::string(1, '\0'));
  expected += Header35(14, 56, "", std::string(1, '\0'));
  expected += kCourier + Row(15) + Col(1) + Margin(1) + kVmi5 + kSmall + kBoldOff + kCrLf;
  for (size_t line = 0; line < 15; ++line) {
    expected += Cells(names, line * 3, 3) + kLarge + Col(29) + kSmall;
    expected += Repeat(CellCommands({" "}), 3) + kLarge + Col(56) + kSmall;
    expected += Repeat(CellCommands({" "}), 3) + kLarge + kSmall;
    expected += kVmi5 + kCrLf + kLarge + Margin(1) + kSmall;
  }
  // The row closes with the same two commands that a row without any filled label sends on its
  // own.
  expected += kVmi8 + kLarge;

  EXPECT_EQ(PrintRow(1), expected);
  EXPECT_FALSE(t.program.flags.printCancelled);
}

// On the 5.25-inch sheet the second label is moved 1/20 inch right after each positioning.
std::string Nudge() {
  // The shift is a space printed in the small font. The large font is selected again after it, so
  // that what follows prints as it would on the first label.
  return kSmall + " " + kLarge;
}

TEST_F(PrintRenderTest, WorkedExampleOnTheFiveAndAQuarterInchSheet) {
  settings().diskSize = DiskSize::Size525;
  settings().startRow525 = 6;
  settings().leftMargin525 = 3;
  const std::vector<Name> names = UtilitiesNames();
  Fill(1, "UTILITIES", names);

  // Unlike the 3.5-inch sheet, this one sends a line end between the two opening line spacings.
  std::string expected = kVmi5 + kCrLf + kVmi8;
  expected += kLarge + kVmi5 + kCrLf + kVmi8 + Row(6) + Col(1) + kBoldOn + Margin(0) + kSerif + kSans +
              "UTILITIES" + kCourier + Row(7) + Col(1) + Margin(0) + Repeat(kSeparator, 38) + Row(8) + Col(1);
  // The second label starts at column 3 + 39 = 42 and is shifted after each of its three
  // positionings: title, separator and names. As it is not filled, its title is empty and its
  // separator is 38 bytes of 0.
  expected += kLarge + kVmi5 + kCrLf + kVmi8 + Row(6) + Col(42) + Nudge() + kBoldOn + Margin(0) + kSerif +
              kSans + kCourier + Row(7) + Col(42) + Nudge() + Margin(0) + std::string(38, '\0') + Row(8) +
              Col(42) + Nudge();
  expected += kCourier + Row(7) + Col(1) + Margin(1) + kVmi5 + kSmall + kBoldOff + kCrLf;
  // This move to the second label's column is sent after the second label too, so it occurs twice
  // in each line.
  const std::string afterLabel = kLarge + Col(42) + kSmall + kSmall + " " + kLarge;
  // Nine lines of five cells make the same 45 names as fifteen lines of three on the other sheet.
  for (size_t line = 0; line < 9; ++line) {
    expected += Cells(names, line * 5, 5) + afterLabel;
    expected += Repeat(CellCommands({" "}), 5) + afterLabel;
    expected += kCrLf + kLarge + Margin(1) + kSmall;
  }
  expected += kVmi8 + kLarge;

  EXPECT_EQ(PrintRow(1), expected);
}

TEST_F(PrintRenderTest, ARowWithoutFilledLabelsSendsOnlyItsEnd) {
  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    // Label 1 belongs to the first row, and the row printed is the second, which starts at label 3
    // or 4. A filled label elsewhere on the page must not make this row print.
    settings().diskSize = size;
    Fill(1, "ELSEWHERE");
    EXPECT_EQ(PrintRow(size == DiskSize::Size525 ? 3 : 4), kVmi8 + kLarge);
  }
}

// A row tests the printer first: not ready, it shows the message and sends none of its bytes
// (the cancelled page still ends with its form feed and reset).
TEST_F(PrintRenderTest, NotReadyShowsTheMessageAndSendsNothing) {
  Fill(1, "UTILITIES");
  t.platform.printerStatus = 0xD0;  // bit 3 low: error
  // Only the Enter for the ready notice was queued, so the run is left waiting at the message and
  // does not finish.
  EXPECT_FALSE(PrintPage());
  EXPECT_NE(t.screen().RowText(12).find("Printer reported NOT ready!"), std::string::npos);

  // A second program is used because the first one is still waiting. Here Escape answers the
  // message, which ends the run and marks it as cancelled.
  TestProgram p;
  FillLabel(p.program, 1, "UTILITIES", {});
  p.platform.printerStatus = 0xD0;
  p.platform.Keys("\r").Key(key::Escape);
  ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
  EXPECT_TRUE(p.program.flags.printCancelled);
  EXPECT_EQ(p.platform.printed, kFormFeedReset);
}

TEST_F(PrintRenderTest, ANewRowClearsAnEarlierCancellation) {
  Fill(1, "UTILITIES");
  // The flag is set by hand, as if left over from an earlier run. Comparing with the whole page
  // rendered outside the dialogue would show a row that it had cut short.
  t.program.flags.printCancelled = true;
  ASSERT_TRUE(PrintPage());
  EXPECT_EQ(t.platform.printed, RenderPage(t.program.page, t.program.settings).stream.Data());
  EXPECT_FALSE(t.program.flags.printCancelled);
}

TEST_F(PrintRenderTest, CommentsShortenTheNameList) {
  struct Case {
    DiskSize size;
    int16_t nameLines;
    int16_t lastNameIndex;
    std::string lastPrinted;
    std::string firstUnprinted;
  };
  // The index counts from 0, so 39 stands for NAME40. On the 5.25-inch sheet the line count stays
  // at 9 and only the index limits the list, to 40 names, which drops the five of the ninth line.
  // On the 3.5-inch sheet one line of three goes: 14 * 3 = 42 names, last index 41.
  const std::vector<Case> cases = {
      {DiskSize::Size525, 9, 39, "NAME40.TXT", "NAME41.TXT"},
      {DiskSize::Size35, 14, 41, "NAME42.TXT", "NAME43.TXT"},
  };
  for (const Case& c : cases) {
    TestProgram p;
    p.program.settings.diskSize = c.size;
    p.program.settings.addComment = true;
    FillLabel(p.program, 1, "TITLE", NumberedNames(45), 0xC4, "A COMMENT");
    // The renderer is used directly because the line count and last index are read from it besides
    // its bytes.
    LabelRenderer renderer(p.program.page, p.program.settings);
    const std::string out = renderer.RenderRow(1).Data();
    EXPECT_EQ(renderer.NameLines(), c.nameLines);
    EXPECT_EQ(renderer.LastNameIndex(), c.lastNameIndex);
    EXPECT_NE(out.find(c.lastPrinted), std::string::npos);
    EXPECT_EQ(out.find(c.firstUnprinted), std::string::npos);
    // These are the default start rows, which this test leaves as they are; column 1 below
    // likewise comes from the default left margin.
    const int startRow = c.size == DiskSize::Size525 ? 6 : 14;
    // The comment: Courier, line 1, two left margins at 0, the serif font, the text.
    EXPECT_NE(out.find(kCourier + Row(startRow + 1) + Col(1) + Margin(0) + Margin(0) + kSerif + "A COMMENT"),
              std::string::npos);
    // The separator moves to line 2.
    EXPECT_NE(out.find(kCourier + Row(startRow + 2) + Col(1) + Margin(0) + "\xC4\xC4"), std::string::npos);
  }
}

TEST_F(PrintRenderTest, WithoutCommentsAllFortyFiveNamesPrint) {
  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    TestProgram p;
    p.program.settings.diskSize = size;
    FillLabel(p.program, 1, "TITLE", NumberedNames(45));
    // The 45th name is the last cell of the last line on either sheet, 9 * 5 or 15 * 3, so finding
    // it shows that the list runs to its end.
    EXPECT_NE(RowBytes(p.program, 1).find(Cell("NAME45.TXT")), std::string::npos);
  }
}

TEST_F(PrintRenderTest, ALeftMarginOfOnePlacesTheFirstLabelAtColumnZero) {
  // The first label's column is the margin less 2, which would be -1 here and is raised to 0. The
  // other labels still follow the margin: 1 + 39 = 40 on this sheet, 1 + 26 = 27 and 1 + 53 = 54
  // on the other. The first half relies on the 5.25-inch sheet being the default.
  settings().leftMargin525 = 1;
  Fill(1, "FIRST");
  const std::string five = PrintRow(1);
  EXPECT_NE(five.find(Row(6) + Col(0) + kBoldOn), std::string::npos);
  EXPECT_NE(five.find(Row(6) + Col(40) + Nudge()), std::string::npos);
  EXPECT_NE(five.find(kCourier + Row(7) + Col(0) + Margin(0) + kVmi5), std::string::npos);

  settings().diskSize = DiskSize::Size35;
  settings().leftMargin35 = 1;
  const std::string three = PrintRow(1);
  EXPECT_NE(three.find(Row(14) + Col(0) + kBoldOn), std::string::npos);
  EXPECT_NE(three.find(Row(14) + Col(27) + kBoldOn), std::string::npos);
  EXPECT_NE(three.find(Row(14) + Col(54) + kBoldOn), std::string::npos);
  EXPECT_NE(three.find(kLarge + Col(27) + kSmall), std::string::npos);
  EXPECT_NE(three.find(kLarge + Col(54) + kSmall), std::string::npos);
}

TEST_F(PrintRenderTest, PositionsOfEveryLabel) {
  struct Case {
    DiskSize size;
    int label;
    int line;
    std::string bytes;
    uint8_t textColumn;
  };
  const std::vector<Case> cases = {
      {DiskSize::Size525, 1, 0, Row(6) + Col(1), 1},
      {DiskSize::Size525, 4, 2, Row(17) + Col(42) + Nudge(), 42},
      {DiskSize::Size525, 12, 1, Row(52) + Col(42) + Nudge(), 42},
      {DiskSize::Size525, 11, 0, Row(51) + Col(1), 1},
      {DiskSize::Size35, 5, 1, Row(33) + Col(29), 29},
      {DiskSize::Size35, 9, 2, Row(52) + Col(56), 56},
      {DiskSize::Size35, 7, 0, Row(50) + Col(1), 1},
      {DiskSize::Size525, 13, 0, "", 0},
      {DiskSize::Size35, 10, 0, "", 0},
      {DiskSize::Size35, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "label " << c.label << " line " << c.line);
    TestProgram p;
    p.program.settings.diskSize = c.size;
    LabelRenderer renderer(p.program.page, p.program.settings);
    renderer.PositionAtLabel(c.line, c.label);
    EXPECT_EQ(renderer.Output().Data(), c.bytes);
    EXPECT_EQ(renderer.LabelTextColumn(), c.textColumn);
  }
}

TEST_F(PrintRenderTest, EveryCodePage437ByteReachesThePrinterUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  settings().addComment = true;
  // Titles and comments hold 36 characters and names 12: spread the bytes over several labels.
  for (int label = 1; label <= 8; ++label) {
    // Eight labels of 32 bytes cover all 256 values. The first label therefore carries NUL, line
    // feed, form feed and escape as text, and they must go out as they are.
    const std::string part = all.substr(static_cast<size_t>(label - 1) * 32, 32);
    std::vector<Name> names;
    for (size_t i = 0; i < 32; i += 8) names.push_back({part.substr(i, 8)});
    // Each label gets a separator of its own, 81 to 88, so that the search below can tell the
    // eight lines apart.
    FillLabel(t.program, label, part, names, static_cast<uint8_t>(0x80 + label), part);
  }
  std::string out;
  for (int8_t row : {1, 3, 5, 7}) out += PrintRow(row);
  for (int label = 1; label <= 8; ++label) {
    const std::string part = all.substr(static_cast<size_t>(label - 1) * 32, 32);
    // The title and the comment hold the same bytes, so the font command in front is what shows
    // which of the two was found.
    EXPECT_NE(out.find(kSans + part + kCourier), std::string::npos) << "title " << label;
    EXPECT_NE(out.find(kSerif + part + kCourier), std::string::npos) << "comment " << label;
    EXPECT_NE(out.find(Cell(part.substr(0, 8))), std::string::npos) << "name " << label;
    EXPECT_NE(out.find(Repeat(std::string(1, static_cast<char>(0x80 + label)), 38)), std::string::npos);
  }
}

TEST_F(PrintRenderTest, SettingsOutsideTheScalesWrapAsSignedBytes) {
  struct Case {
    DiskSize size;
    uint8_t startRow;
    uint8_t leftMargin;
    std::string firstPosition;
  };
  // A setting above 127 counts as itself less 256: row 200 becomes -56, and margin 200 becomes -56
  // - 2 = -58. Margin 0 gives column 0 and not -2, while margins that are negative as signed bytes
  // pass through: 255 is -1 and gives -3.
  const std::vector<Case> cases = {
      {DiskSize::Size525, 200, 0, Row(-56) + Col(0)},
      {DiskSize::Size525, 255, 255, Row(-1) + Col(-3)},
      {DiskSize::Size35, 127, 200, Row(127) + Col(-58)},
      {DiskSize::Size35, 0, 16, Row(0) + Col(14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.startRow} << "/" << int{c.leftMargin});
    TestProgram p;
    Settings& s = p.program.settings;
    s.diskSize = c.size;
    (c.size == DiskSize::Size525 ? s.startRow525 : s.startRow35) = c.startRow;
    (c.size == DiskSize::Size525 ? s.leftMargin525 : s.leftMargin35) = c.leftMargin;
    // The last label is filled as well, so that the largest row offset is used: 127 + 36 on the
    // 3.5-inch sheet is more than a signed byte holds, and the page must still print to its end.
    FillLabel(p.program, c.size == DiskSize::Size525 ? 12 : 9, "LAST", NumberedNames(45));
    FillLabel(p.program, 1, "FIRST", NumberedNames(45));
    p.platform.Keys("\r");
    ASSERT_TRUE(p.Until([&] { p.program.printing.run.PrintPage(); }));
    EXPECT_NE(p.platform.printed.find(c.firstPosition + kBoldOn), std::string::npos);
    EXPECT_FALSE(p.program.flags.printCancelled);
  }
}

TEST_F(PrintRenderTest, CancellingInTheHeadersStopsTheRow) {
  Fill(1, "UTILITIES", UtilitiesNames());
  // Escape arrives once the title's first letter has been written.
  const std::string upToTitle = kVmi5 + kCrLf + kVmi8 + kLarge + kVmi5 + kCrLf + kVmi8 + Row(6) + Col(1) +
                                kBoldOn + Margin(0) + kSerif + kSans + "U";
  // The bytes sent are counted from 0, so the index of the title's U is the length less 1.
  t.platform.keysAtPrinterByte[upToTitle.size() - 1] = {key::Escape};
  // The Enter answers the ready notice and the Y the question that Escape brings up.
  t.platform.Keys("\rY");
  ASSERT_TRUE(t.Until([&] { t.program.printing.run.PrintPage(); }));
  // Nothing more of the row may follow the U, not even the rest of the title; the form feed and
  // reset still go out so that the sheet is ejected.
  EXPECT_EQ(t.platform.printed, upToTitle + kFormFeedReset);
  EXPECT_TRUE(t.program.flags.printCancelled);
}

}  // namespace
}  // namespace tagmora::testing
