// The command line of the interactive program: its options in both spellings, the usage errors,
// and the options' help lines and manual paragraphs.
#include "shell/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "proof/label_stock.h"
#include "support/source_files.h"

namespace tagmora {
namespace {

// Each row names the field it should fill through a pointer to member, so one loop covers the
// separate value (-a disk.img), the joined short one (-adisk.img) and both long forms. A value
// joined with = may begin with a dash and hold a space, as "-odd name" does.
TEST(ProgramOptionsTest, EveryOptionInEverySpelling) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> ProgramOptions::*field;
    const char* value;
  } cases[] = {
      {{"-a", "disk.img"}, &ProgramOptions::driveA, "disk.img"},
      {{"-adisk.img"}, &ProgramOptions::driveA, "disk.img"},
      {{"--drive-a", "/mnt/floppy"}, &ProgramOptions::driveA, "/mnt/floppy"},
      {{"--drive-a=-odd name"}, &ProgramOptions::driveA, "-odd name"},
      {{"-b", "/dev/sdb"}, &ProgramOptions::driveB, "/dev/sdb"},
      {{"--drive-b=b.imd"}, &ProgramOptions::driveB, "b.imd"},
      {{"-p", "cups:LabelWriter"}, &ProgramOptions::printer, "cups:LabelWriter"},
      {{"--printer", "proof.png"}, &ProgramOptions::printer, "proof.png"},
      {{"--stock", "dymo-30258"}, &ProgramOptions::stock, "dymo-30258"},
      {{"--stock=avery-5196"}, &ProgramOptions::stock, "avery-5196"},
      {{"--settings", "box.dta"}, &ProgramOptions::settingsPath, "box.dta"},
  };
  for (const auto& c : cases) {
    // Fresh options for each row, so a field filled by an earlier row cannot make a later one
    // pass.
    ProgramOptions options;
    ASSERT_EQ(ParseProgramOptions(c.arguments, options), "") << c.arguments[0];
    EXPECT_EQ(options.*(c.field), c.value) << c.arguments[0];
    EXPECT_FALSE(options.help || options.version);
  }
  // The options together: each value must land in its own field and none may displace another.
  ProgramOptions all;
  ASSERT_EQ(
      ParseProgramOptions({"-a", "a", "-b", "b", "-p", "p", "--stock", "brother-62", "--settings", "s"}, all),
      "");
  EXPECT_EQ(all.driveA, "a");
  EXPECT_EQ(all.driveB, "b");
  EXPECT_EQ(all.printer, "p");
  EXPECT_EQ(all.stock, "brother-62");
  EXPECT_EQ(all.settingsPath, "s");
  // With no arguments the fields stay without a value, which is different from holding an empty
  // string.
  ProgramOptions none;
  ASSERT_EQ(ParseProgramOptions({}, none), "");
  EXPECT_FALSE(none.driveA || none.driveB || none.printer || none.stock || none.settingsPath);
}

// A usage error is one line naming the problem; --help and --version win over anything but a
// value, the first of them.
TEST(ProgramOptionsTest, UsageErrorsAndTheAnswers) {
  // In these rows a separate value may begin with one dash but not with two: "-p", "-h" stores -h
  // as the printer, while "-a", "--help", "x" is an option without its value. Repeats are counted
  // per option and not per spelling, so -a followed by --drive-a is refused.
  const struct {
    std::vector<std::string> arguments;
    // The whole message is compared. Empty means the arguments were accepted, which includes the
    // rows where help or version ends the parsing: "--version", "-x" never complains of -x.
    std::string error;
    bool help, version;
  } cases[] = {
      {{"-x"}, "unknown option '-x'", false, false},
      {{"--drive"}, "unknown option '--drive'", false, false},
      {{"extra"}, "unexpected argument 'extra'", false, false},
      {{"-a", "x", "y"}, "unexpected argument 'y'", false, false},
      {{"--", "-a"}, "unexpected argument '-a'", false, false},
      {{"-a"}, "option -a needs a value", false, false},
      {{"-a", "--printer=x"}, "option -a needs a value", false, false},
      {{"--drive-a="}, "option --drive-a needs a value, not an empty one", false, false},
      {{"-a", "x", "--drive-a", "y"}, "option --drive-a given twice (-a is the same option)", false, false},
      {{"--help=yes"}, "option --help takes no value", false, false},
      {{"--stock", "Dymo-30258"},
       "--stock takes one of " + StockNames(", ") + ", not 'Dymo-30258'",
       false,
       false},
      {{"-hV"}, "unknown option '-hV'", false, false},
      {{"-h"}, "", true, false},
      {{"--help", "more"}, "", true, false},
      {{"-a", "x", "--help"}, "", true, false},
      {{"--version", "-x"}, "", false, true},
      {{"-V", "--help"}, "", false, true},
      {{"-a", "--help", "x"}, "option -a needs a value", false, false},
      {{"-p", "-h"}, "", false, false},
  };
  for (const auto& c : cases) {
    ProgramOptions options;
    EXPECT_EQ(ParseProgramOptions(c.arguments, options), c.error) << c.arguments[0];
    EXPECT_EQ(options.help, c.help) << c.arguments[0];
    EXPECT_EQ(options.version, c.version) << c.arguments[0];
  }
  // The last row of the table shows only that -h did not ask for help; this shows where it went.
  ProgramOptions shortValue;
  ASSERT_EQ(ParseProgramOptions({"-p", "-h"}, shortValue), "");
  EXPECT_EQ(shortValue.printer, "-h") << "a short option's value may look like a short option";
}

// Every option has its help line and its paragraph in the manual's OPTIONS, which names no
// option the program does not take (but the --render command).
TEST(ProgramOptionsTest, EveryOptionHasItsHelpLineAndItsManualEntry) {
  // The check runs both ways: table to manual inside the loop, manual to table after it.
  const std::vector<std::string> manual = testing::ManualOptions(".SH OPTIONS");
  // The manual may name --render although the option table has no entry for it, so it is put in by
  // hand before the table's spellings are gathered.
  std::vector<std::string> spellings{"--render"};
  for (const ProgramOption& option : ProgramOptionTable()) {
    SCOPED_TRACE(std::string(option.name));
    EXPECT_FALSE(option.help.empty());
    // The comparisons add up as 0 or 1 each, so a sum of 1 means the option either stores a text
    // or sets a flag, never both or neither.
    EXPECT_EQ((option.text != nullptr) + (option.flag != nullptr), 1);
    for (const std::string_view spelling : {option.name, option.shortName}) {
      // An option may lack one of the spellings; an empty one is not looked for in the manual.
      if (spelling.empty()) continue;
      spellings.emplace_back(spelling);
      EXPECT_NE(std::find(manual.begin(), manual.end(), spelling), manual.end()) << spelling;
    }
    if (option.text != nullptr) {
      // The way back from field to name must agree with the table.
      EXPECT_EQ(OptionNameOf(option.text), option.name);
    }
  }
  for (const std::string& option : manual)
    EXPECT_NE(std::find(spellings.begin(), spellings.end(), option), spellings.end()) << option;
}

}  // namespace
}  // namespace tagmora
