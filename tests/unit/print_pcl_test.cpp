// The printer command vocabulary: exact bytes of every operation, each command a text of its
// own, and nothing sent once cancelled.
#include <gtest/gtest.h>

#include <functional>

#include "platform/keys.h"
#include "print_fixture.h"
#include "support/test_program.h"

namespace tagmora::testing {
namespace {

using pcl_bytes::Hex;

struct PclCase {
  const char* name;
  std::function<void(PclCommands&)> send;
  std::string bytes;
  size_t commands = 1;
};

// The operation's commands as data, then sent by the printer writer with the cancel flag.
void SendCommands(TestProgram& t, const std::function<void(PclCommands&)>& operation) {
  PclStream stream;
  PclCommands pcl(stream);
  operation(pcl);
  t.program.printing.writer.Send(stream, t.program.flags.printCancelled);
}

const std::vector<PclCase>& PclCases() {
  static const std::vector<PclCase> cases = {
      {"SelectLargeFont", [](PclCommands& p) { p.SelectLargeFont(); },
       Hex("1B 28 73 31 30 48 1B 28 73 31 32 56"), 2},
      {"SelectSmallFont", [](PclCommands& p) { p.SelectSmallFont(); },
       Hex("1B 28 73 32 30 48 1B 28 73 36 56"), 2},
      {"MoveToRowColumn(6,1)", [](PclCommands& p) { p.MoveToRowColumn(6, 1); },
       Hex("1B 26 61 36 52 1B 26 61 31 43"), 2},
      {"MoveToRowColumn(127,0)", [](PclCommands& p) { p.MoveToRowColumn(127, 0); },
       Hex("1B 26 61 31 32 37 52 1B 26 61 30 43"), 2},
      {"MoveToRowColumn(-56,-1)", [](PclCommands& p) { p.MoveToRowColumn(-56, -1); },
       Hex("1B 26 61 2D 35 36 52 1B 26 61 2D 31 43"), 2},
      {"MoveToColumn(42)", [](PclCommands& p) { p.MoveToColumn(42); }, Hex("1B 26 61 34 32 43")},
      {"MoveToColumn(-128)", [](PclCommands& p) { p.MoveToColumn(-128); }, Hex("1B 26 61 2D 31 32 38 43")},
      {"SetLeftMargin(0)", [](PclCommands& p) { p.SetLeftMargin(0); }, Hex("1B 26 61 30 4C")},
      {"SetLeftMargin(7)", [](PclCommands& p) { p.SetLeftMargin(7); }, Hex("1B 26 61 37 4C")},
      {"BoldOn", [](PclCommands& p) { p.BoldOn(); }, Hex("1B 28 73 33 42")},
      {"BoldOff", [](PclCommands& p) { p.BoldOff(); }, Hex("1B 28 73 30 42")},
      {"ItalicOn", [](PclCommands& p) { p.ItalicOn(); }, Hex("1B 28 73 31 53")},
      {"ItalicOff", [](PclCommands& p) { p.ItalicOff(); }, Hex("1B 28 73 30 53")},
      {"SelectSerifFont", [](PclCommands& p) { p.SelectSerifFont(); },
       Hex("1B 26 6C 30 4F 1B 28 31 30 55 1B 28 73 30 75 31 70 31 30 76 30 73 30 62 35 74 32 51")},
      {"SelectSansFont", [](PclCommands& p) { p.SelectSansFont(); },
       Hex("1B 26 6C 30 4F 1B 28 31 30 55 1B 28 73 30 75 31 70 31 30 76 30 73 30 62 34 74 32 51")},
      {"SelectCourierFont", [](PclCommands& p) { p.SelectCourierFont(); },
       Hex("1B 26 6C 30 4F 1B 28 31 30 55 1B 28 73 30 75 30 70 31 30 68 31 32 76 30 73 30 62 33 74 32 51")},
      {"SetVmi5", [](PclCommands& p) { p.SetVmi5(); }, Hex("1B 26 6C 35 43")},
      {"SetVmi8", [](PclCommands& p) { p.SetVmi8(); }, Hex("1B 26 6C 38 43")},
  };
  return cases;
}

TEST(PclCommandsTest, EachOperationSendsItsExactBytes) {
  for (const PclCase& c : PclCases()) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    SendCommands(t, c.send);
    EXPECT_EQ(t.platform.printed, c.bytes);
    EXPECT_FALSE(t.program.flags.printCancelled);
  }
}

TEST(PclCommandsTest, EachCommandIsATextOfItsOwn) {
  for (const PclCase& c : PclCases()) {
    SCOPED_TRACE(c.name);
    PclStream stream;
    PclCommands pcl(stream);
    c.send(pcl);
    EXPECT_EQ(stream.TextEnds().size(), c.commands);
    // A pair splits where its second command's escape begins.
    if (c.commands == 2) {
      EXPECT_EQ(stream.Data()[stream.TextEnds()[0]], '\x1B');
    }
  }
}

TEST(PclCommandsTest, NothingIsSentOrPolledOnceCancelled) {
  for (const PclCase& c : PclCases()) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.program.flags.printCancelled = true;
    t.platform.TypeAhead({key::Escape});
    SendCommands(t, c.send);
    EXPECT_EQ(t.platform.printerAttempts, 0u);
    EXPECT_EQ(t.platform.TypeAheadLeft(), 1u) << "a cancelled write must not poll the keyboard";
  }
}

TEST(PclCommandsTest, CancellingDuringTheRowCommandKeepsTheColumnUnsent) {
  TestProgram t;
  // Escape arrives after the fourth byte of ESC &a 6 R; the answer Y cancels before the R.
  t.platform.keysAtPrinterByte[3] = {key::Escape};
  t.platform.Keys("Y");
  SendCommands(t, [](PclCommands& p) { p.MoveToRowColumn(6, 1); });
  EXPECT_EQ(t.platform.printed, Hex("1B 26 61 36"));
  EXPECT_TRUE(t.program.flags.printCancelled);
}

TEST(PclCommandsTest, AFailedRowWriteKeepsTheColumnUnsent) {
  TestProgram t;
  t.platform.printerBehaviour = [](size_t index) { return PrinterOutcome{0, index == 4 ? 160 : 0}; };
  t.platform.Key(key::Escape);  // closes the error message
  SendCommands(t, [](PclCommands& p) { p.MoveToRowColumn(6, 1); });
  EXPECT_EQ(t.platform.printed, Hex("1B 26 61 36"));
  EXPECT_EQ(t.platform.printerAttempts, 5u);
  EXPECT_TRUE(t.program.flags.printCancelled);
}

}  // namespace
}  // namespace tagmora::testing
