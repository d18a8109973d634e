// The command line of batch mode, and the --help text.
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_command.h"
#include "proof/label_stock.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/source_files.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

BatchOptions Parsed(const std::vector<std::string>& arguments) {
  BatchOptions options;
  const std::string error = ParseBatchOptions(arguments, options);
  EXPECT_EQ(error, "") << arguments.front();
  return options;
}

TEST(BatchOptionsTest, EveryOptionInBothSpellings) {
  for (const bool joined : {false, true}) {
    const auto option = [joined](const std::string& name, const std::string& value) {
      return joined ? std::vector<std::string>{name + "=" + value} : std::vector<std::string>{name, value};
    };
    std::vector<std::string> arguments{"a.img"};
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"--images", "box"},
                                                          {"--start", "4"},
                                                          {"--sheet", "3.5"},
                                                          {"--start-row", "15"},
                                                          {"--left-margin", "1"},
                                                          {"--settings", "my.dta"},
                                                          {"--title", "Box {n}"},
                                                          {"--comment", "{label}"},
                                                          {"--output", "out.pcl"},
                                                          {"--catalogue", "cat.JSON"}}) {
      for (const std::string& part : option(name, value)) arguments.push_back(part);
    }
    arguments.push_back("--dry-run");
    arguments.push_back("b.img");
    const BatchOptions o = Parsed(arguments);
    ASSERT_EQ(o.disks.size(), 3u);
    EXPECT_EQ(o.disks[0].path, "a.img");
    EXPECT_FALSE(o.disks[0].imageFolder);
    EXPECT_EQ(o.disks[1].path, "box");
    EXPECT_TRUE(o.disks[1].imageFolder);
    EXPECT_EQ(o.disks[2].path, "b.img");
    EXPECT_EQ(o.start, 4);
    EXPECT_EQ(o.sheet, DiskSize::Size35);
    EXPECT_EQ(o.startRow, 15);
    EXPECT_EQ(o.leftMargin, 1);
    EXPECT_EQ(o.settingsPath, "my.dta");
    EXPECT_EQ(o.titleTemplate, "Box {n}");
    EXPECT_EQ(o.commentTemplate, "{label}");
    EXPECT_EQ(o.output, "out.pcl");
    EXPECT_EQ(o.cataloguePath, "cat.JSON");
    EXPECT_EQ(o.catalogueFormat, CatalogueFormat::Json);
    EXPECT_TRUE(o.dryRun);
    EXPECT_FALSE(o.help);
  }
}

TEST(BatchOptionsTest, DefaultsAndTheEndOfOptions) {
  const BatchOptions o = Parsed({"-o", "x.pcl", "--", "--start", "-"});
  ASSERT_EQ(o.disks.size(), 2u);
  EXPECT_EQ(o.disks[0].path, "--start");
  EXPECT_EQ(o.disks[1].path, "-");
  EXPECT_EQ(o.start, 1);
  EXPECT_FALSE(o.sheet);
  EXPECT_FALSE(o.settingsPath);
  EXPECT_FALSE(o.titleTemplate);
  EXPECT_FALSE(o.cataloguePath);
  EXPECT_FALSE(o.dryRun);
  EXPECT_FALSE(o.startRow);
  EXPECT_FALSE(o.leftMargin);
  EXPECT_FALSE(o.fit);
  EXPECT_EQ(Parsed({"d", "--sheet", "5.25", "--catalogue", "c.Csv"}).catalogueFormat, CatalogueFormat::Csv);
  EXPECT_TRUE(Parsed({"--fit", "d"}).fit);
}

TEST(BatchOptionsTest, HelpAndVersionWinOverAnythingElse) {
  const struct {
    std::vector<std::string> arguments;
    bool help;
  } cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--start", "99", "--help"}, true},
      {{"--bogus", "--help"}, true},
      {{"--version"}, false},
      {{"-V", "d"}, false},
      {{"--start", "--", "-V"}, false},
      {{"--version", "--help"}, false},
      {{"-h", "-V"}, true},
  };
  for (const auto& c : cases) {
    BatchOptions options;
    EXPECT_EQ(ParseBatchOptions(c.arguments, options), "") << c.arguments.front();
    EXPECT_EQ(options.help, c.help) << c.arguments.front();
    EXPECT_EQ(options.version, !c.help) << c.arguments.front();
  }
  BatchOptions options;
  EXPECT_EQ(ParseBatchOptions({"--", "--help"}, options), "");  // a disk named --help
  EXPECT_FALSE(options.help);
  ASSERT_EQ(options.disks.size(), 1u);
  EXPECT_EQ(options.disks[0].path, "--help");
}

// A value may begin with "-" as long as it is no long option; joined with "=" it is anything.
TEST(BatchOptionsTest, ValuesThatLookLikeOptions) {
  const struct {
    std::vector<std::string> arguments;
    std::string title;
  } cases[] = {
      {{"--title=--help", "d"}, "--help"},
      {{"--title", "-h", "d"}, "-h"},
      {{"--title", "-x-", "d"}, "-x-"},
      {{"--title", "--", "d"}, "--"},
      {{"--title", "--helpful", "d"}, "--helpful"},
  };
  for (const auto& c : cases) {
    const BatchOptions o = Parsed(c.arguments);
    EXPECT_FALSE(o.help) << c.title;
    EXPECT_EQ(o.titleTemplate, c.title);
    EXPECT_EQ(o.disks.size(), 1u) << c.title;
  }
}

// A stock is named as the table names it. A sheet stock gives the sheet its size when --sheet
// does not, and refuses the other size; a stock of one label a page takes either sheet (the
// diskette label its own, 3.5, when --sheet does not say) but places no labels on a sheet for --fit.
TEST(BatchOptionsTest, TheStockAndTheSheet) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<DiskSize> sheet;
    std::string error;  // a part of the usage error; empty: none
  } cases[] = {
      {{"--stock", "avery-5196", "d"}, DiskSize::Size35, ""},
      {{"--stock=avery-5197", "d"}, DiskSize::Size525, ""},
      {{"--stock", "avery-5196", "--sheet", "3.5", "d"}, DiskSize::Size35, ""},
      {{"--sheet", "5.25", "--stock", "avery-5196", "d"},
       std::nullopt,
       "--stock avery-5196 is the 3.5-inch sheet: not with --sheet 5.25"},
      {{"--stock", "dymo-30258", "d"}, DiskSize::Size35, ""},
      {{"--stock", "dymo-30256", "d"}, std::nullopt, ""},
      {{"--stock", "brother-62", "d"}, std::nullopt, ""},
      {{"--stock", "dymo-30258", "--sheet", "5.25", "d"}, DiskSize::Size525, ""},
      {{"--stock", "brother-62", "--fit", "d"},
       std::nullopt,
       "--fit places the labels of a sheet: not with --stock brother-62"},
      {{"--stock", "Dymo-30258", "d"},
       std::nullopt,
       "--stock takes one of " + StockNames(", ") + ", not 'Dymo-30258'"},
      {{"--stock", "dymo-30256", "--stock", "dymo-30256", "d"}, std::nullopt, "option --stock given twice"},
  };
  for (const auto& c : cases) {
    BatchOptions options;
    const std::string error = ParseBatchOptions(c.arguments, options);
    if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(error, "") << c.arguments[1];
    const bool joined = c.arguments[0].starts_with("--stock=");
    EXPECT_EQ(options.stock, joined ? c.arguments[0].substr(8) : c.arguments[1]);
    EXPECT_EQ(options.sheet, c.sheet) << c.arguments[1];
  }
}

TEST(BatchOptionsTest, RefusedCommandLines) {
  const struct {
    std::vector<std::string> arguments;
    const char* reason;  // a part of the message
  } cases[] = {
      {{}, "no DISK"},
      {{"--dry-run"}, "no DISK"},
      {{"d", "--start"}, "--start needs a value"},
      {{"d", "--start", "0"}, "--start takes a label position from 1 to 12, not '0'"},
      {{"d", "--start", "13"}, "1 to 12"},
      {{"d", "--start", "3x"}, "1 to 12"},
      {{"d", "--start="}, "1 to 12"},
      {{"d", "--sheet", "5"}, "5.25 or 3.5"},
      {{"d", "--catalogue", "cat.txt"}, ".csv, .json, .sqlite, .db or .html"},
      {{"d", "--collect", "--catalogue", "mine.db"}, "--collect writes your collection"},
      {{"d", "--digests"}, "--digests goes into a collection"},
      {{"d", "--digests", "--catalogue", "box.html"}, "--digests goes into a collection"},
      {{"d", "--catalog", "c.csv"}, "unknown option '--catalog'"},
      {{"d", "-x"}, "unknown option '-x'"},
      {{"d", "-oo", "-x"}, "unknown option '-x'"},  // -oo is "-o o"
      {{"d", "--dry-run=yes"}, "option --dry-run takes no value"},
      {{"d", "--help=me"}, "option --help takes no value"},
      // An option is given once, a flag as much as one that takes a value; -o and --output are one
      // option.
      {{"d", "--start", "2", "--start=3"}, "option --start given twice"},
      {{"d", "--fit", "--fit"}, "option --fit given twice"},
      {{"--dry-run", "d", "--dry-run"}, "option --dry-run given twice"},
      {{"d", "--fit", "--fit=yes"}, "option --fit takes no value"},
      {{"d", "--catalogue", "a.csv", "--catalogue", "b.csv"}, "option --catalogue given twice"},
      {{"d", "--title", "A", "--title", "A"}, "option --title given twice"},
      {{"d", "-o", "a.pcl", "--output=b.pcl"}, "option --output given twice (-o is the same option)"},
      {{"d", "-oa.pcl", "-o", "b.pcl"}, "option -o given twice"},
      {{"d", "-o"}, "option -o needs a value"},
      // A long option where a value belongs is a value forgotten, not the value.
      {{"d", "--title", "--help"}, "option --title needs a value"},
      {{"d", "-o", "--dry-run"}, "option -o needs a value"},
      {{"--catalogue", "--start=3", "d"}, "option --catalogue needs a value"},
      {{"--settings", "--title", "x", "d"}, "option --settings needs a value"},
      {{"d", "--start-row", "0"}, "--start-row takes a number from 1 to 15, not '0'"},
      {{"d", "--start-row=16"}, "--start-row takes a number from 1 to 15"},
      {{"d", "--left-margin", "2.5"}, "--left-margin takes a number from 1 to 15, not '2.5'"},
      {{"d", "--left-margin", "--fit"}, "option --left-margin needs a value"},
      // --fit chooses both values itself: a value given as well is a contradiction.
      {{"d", "--fit", "--start-row", "3"}, "--fit chooses the start row and left margin itself"},
      {{"--left-margin=4", "--fit", "d"}, "--fit chooses the start row and left margin itself"},
  };
  for (const auto& c : cases) {
    BatchOptions options;
    const std::string error = ParseBatchOptions(c.arguments, options);
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

// Short options take their value joined too; --images, which adds a folder each time, may be given
// again.
TEST(BatchOptionsTest, ShortValuesJoinedAndRepeatedImages) {
  const BatchOptions o = Parsed({"-obox.pdf", "--images", "a", "--images=b", "d"});
  EXPECT_EQ(o.output, "box.pdf");
  ASSERT_EQ(o.disks.size(), 3u);
  EXPECT_TRUE(o.disks[0].imageFolder && o.disks[1].imageFolder);
  EXPECT_EQ(Parsed({"-o=x", "d"}).output, "=x");  // as getopt takes it
}

// Every option of the table has its help line and its paragraph in the manual, and the manual
// names no option the command does not take.
TEST(BatchOptionsTest, EveryOptionHasItsHelpLineAndItsManualEntry) {
  const std::vector<std::string> manual = testing::ManualOptions(".SH BATCH MODE");
  std::vector<std::string> spellings;
  for (const BatchOption& option : BatchOptionTable()) {
    SCOPED_TRACE(std::string(option.name));
    EXPECT_FALSE(option.help.empty()) << "an option without its help line";
    EXPECT_EQ((option.text != nullptr) + (option.take != nullptr) + (option.flag != nullptr), 1)
        << "an option keeps its value, checks it or is a flag";
    EXPECT_EQ(option.TakesValue(), option.flag == nullptr);
    for (const std::string_view spelling : {option.name, option.shortName}) {
      if (spelling.empty()) continue;
      spellings.emplace_back(spelling);
      EXPECT_NE(std::find(manual.begin(), manual.end(), spelling), manual.end())
          << spelling << " not in the manual";
    }
  }
  for (const std::string& option : manual)
    EXPECT_NE(std::find(spellings.begin(), spellings.end(), option), spellings.end())
        << "the manual's " << option << " is no option of the command";

  const std::string usage = BatchUsage();
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LT(line.size(), 80u) << line;
  for (const char* field : {"{label}", "{name}", "{n}"})
    EXPECT_NE(usage.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace tagmora

namespace tagmora {
namespace {

TEST(BatchDisksTest, AnImagesFolderGivesItsImageFilesInNaturalOrder) {
  testing::TempDir dir;
  for (const char* name :
       {"disk10.img", "disk2.img", "disk1.img", "Disk3.img", "disk02.img", "disk1a.img", "disk1b10.img",
        "disk1b9.img", "x99999999999999999999.img", "x100000000000000000000.img"}) {
    dir.File(std::string("box/") + name);
  }
  std::vector<BatchDisk> disks;
  ASSERT_EQ(ExpandDisks({{dir.path() + "/box", true}}, disks), "");
  std::vector<std::string> names;
  for (const BatchDisk& disk : disks) names.push_back(disk.path.substr(disk.path.rfind('/') + 1));
  EXPECT_EQ(names, (std::vector<std::string>{"Disk3.img", "disk1.img", "disk1a.img", "disk1b9.img",
                                             "disk1b10.img", "disk02.img", "disk2.img", "disk10.img",
                                             "x99999999999999999999.img", "x100000000000000000000.img"}));
}

TEST(BatchDisksTest, AnImagesFolderGivesItsImageFiles) {
  testing::TempDir dir;
  for (const char* name : {"b.IMG", "a.ima", "c.vfd", "d.Dsk", "e.flp", "f.144", "notes.txt", "img", ".img",
                           "x.img.bak", ".hidden.img"}) {
    dir.File(std::string("box/") + name);
  }
  dir.Folder("box/folder.img");
  std::vector<BatchDisk> disks;
  ASSERT_EQ(ExpandDisks({{"first", false}, {dir.path() + "/box/", true}, {"last", false}}, disks), "");
  const std::string box = dir.path() + "/box/";
  std::vector<std::string> names;
  for (const BatchDisk& disk : disks) names.push_back(disk.path);
  EXPECT_EQ(names, (std::vector<std::string>{"first", box + "a.ima", box + "b.IMG", box + "c.vfd",
                                             box + "d.Dsk", box + "e.flp", box + "f.144", "last"}));
  EXPECT_EQ(ExpandDisks({{dir.path() + "/nowhere", true}}, disks),
            "--images: " + dir.path() + "/nowhere: no such folder");
}

// Each --images folder gives its images and archives of every kind, by their endings; an archive
// is one argument (the run reads its images).
TEST(BatchDisksTest, AnImagesFolderGivesItsArchivesByTheirEndings) {
  testing::TempDir dir;
  const std::string box = dir.Folder("box") + "/";
  for (const char* name : {"multi.zip", "one.7z", "disk.img.gz", "plain.IMD", "bad.zip", "notes.txt", "b.tar",
                           "c.tar.xz", "d.TGZ", "e.tar.zst", "f.txz"}) {
    dir.File(std::string("box/") + name, "some bytes");
  }
  std::vector<BatchDisk> disks;
  ASSERT_EQ(
      ExpandDisks({{dir.path() + "/box", true}, {box + "multi.zip", false}, {"gone.zip", false}}, disks), "");
  std::vector<std::string> names;
  for (const BatchDisk& disk : disks) names.push_back(disk.path);
  EXPECT_EQ(names, (std::vector<std::string>{box + "b.tar", box + "bad.zip", box + "c.tar.xz", box + "d.TGZ",
                                             box + "disk.img.gz", box + "e.tar.zst", box + "f.txz",
                                             box + "multi.zip", box + "one.7z", box + "plain.IMD",
                                             box + "multi.zip", "gone.zip"}));
}

}  // namespace
}  // namespace tagmora
