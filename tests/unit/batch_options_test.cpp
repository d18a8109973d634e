// The command line of batch mode, and the --help text.
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_command.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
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
  EXPECT_EQ(Parsed({"d", "--sheet", "5.25", "--catalogue", "c.Csv"}).catalogueFormat, CatalogueFormat::Csv);
}

TEST(BatchOptionsTest, HelpWinsOverAnythingElse) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--start", "99", "--help"}, {"--bogus", "--help"}}) {
    BatchOptions options;
    EXPECT_EQ(ParseBatchOptions(arguments, options), "");
    EXPECT_TRUE(options.help);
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

TEST(BatchOptionsTest, RefusedCommandLines) {
  const struct {
    std::vector<std::string> arguments;
    const char* reason;  // a part of the message
  } cases[] = {
      {{}, "no DISK"},
      {{"--dry-run"}, "no DISK"},
      {{"d", "--start"}, "--start needs a value"},
      {{"d", "--start", "0"}, "1 to 12"},
      {{"d", "--start", "13"}, "1 to 12"},
      {{"d", "--start", "3x"}, "1 to 12"},
      {{"d", "--start="}, "1 to 12"},
      {{"d", "--sheet", "5"}, "5.25 or 3.5"},
      {{"d", "--catalogue", "cat.txt"}, ".csv or .json"},
      {{"d", "--catalog", "c.csv"}, "unknown option \"--catalog\""},
      {{"d", "-x"}, "unknown option"},
      {{"d", "-o"}, "option -o needs a value"},
      // A long option where a value belongs is a value forgotten, not the value.
      {{"d", "--title", "--help"}, "option --title needs a value"},
      {{"d", "-o", "--dry-run"}, "option -o needs a value"},
      {{"--catalogue", "--start=3", "d"}, "option --catalogue needs a value"},
      {{"--settings", "--title", "x", "d"}, "option --settings needs a value"},
  };
  for (const auto& c : cases) {
    BatchOptions options;
    const std::string error = ParseBatchOptions(c.arguments, options);
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

TEST(BatchOptionsTest, HelpFitsEightyColumnsAndNamesEveryOption) {
  std::istringstream lines(kBatchUsage);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LT(line.size(), 80u) << line;
  for (const char* option : {"--images", "--start", "--sheet", "--settings", "--title", "--comment", "-o ",
                             "--catalogue", "--dry-run", "--help", "{label}", "{name}", "{n}"}) {
    EXPECT_NE(std::string(kBatchUsage).find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tagmora

namespace tagmora {
namespace {

TEST(BatchDisksTest, AnImagesFolderGivesItsImageFilesInNameOrder) {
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
  for (const BatchDisk& disk : disks) names.push_back(disk.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"first", box + "a.ima", box + "b.IMG", box + "c.vfd",
                                             box + "d.Dsk", box + "e.flp", box + "f.144", "last"}));
  EXPECT_NE(ExpandDisks({{dir.path() + "/nowhere", true}}, disks), "");
}

// An archive of several images is as many disks, named by the archive and each image's name;
// an archive of one image, or one that cannot be read, is one disk named by the archive; each
// --images folder gives its images and archives of every kind, by their endings.
TEST(BatchDisksTest, AnArchiveOfSeveralImagesIsSeveralDisksInNaturalOrder) {
  testing::TempDir dir;
  const std::string raw = dir.path() + "/raw.img";
  testing::Shell("mformat -f 720 -C -i " + testing::Quoted(raw) + " ::");
  const std::string box = dir.Folder("box") + "/";
  const std::string readme = dir.File("readme", "Not a disk.");
  testing::Archive(box + "multi.zip", {{"DISK10.IMA", raw}, {"README.TXT", readme}, {"DISK2.IMA", raw}});
  testing::Archive(box + "one.7z", {{"ONE.IMG", raw}, {"README.TXT", readme}}, true);
  testing::Compressed(raw, "gz", box + "disk.img.gz");
  testing::Dsktrans(raw, "imd", "ibm720", box + "plain.IMD");
  dir.File("box/bad.zip", "not an archive at all");
  dir.File("box/notes.txt", "not a disk");
  std::vector<BatchDisk> disks;
  ASSERT_EQ(
      ExpandDisks({{dir.path() + "/box", true}, {box + "multi.zip", false}, {"gone.zip", false}}, disks), "");
  std::vector<std::string> names;
  for (const BatchDisk& disk : disks) names.push_back(disk.Name());
  EXPECT_EQ(names, (std::vector<std::string>{box + "bad.zip", box + "disk.img.gz",
                                             box + "multi.zip:DISK2.IMA", box + "multi.zip:DISK10.IMA",
                                             box + "one.7z", box + "plain.IMD", box + "multi.zip:DISK2.IMA",
                                             box + "multi.zip:DISK10.IMA", "gone.zip"}));
  ASSERT_TRUE(disks[2].image.has_value());
  EXPECT_EQ(disks[2].path, box + "multi.zip");
  EXPECT_EQ(disks[2].image->entry, 2u);
}

}  // namespace
}  // namespace tagmora
