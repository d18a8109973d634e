// The outputs of a batch run never write into its inputs, the settings file or each other: such a
// command line is refused with status 1 and one line naming both, before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/settings_record.h"
#include "support/batch_outcome.h"
#include "support/captured_stream.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;
using testing::BatchOutcome;
using testing::CapturedStream;
using testing::FileBytes;
using testing::RunBatch;
using testing::TempDir;

// The files of a folder and their contents, to tell that nothing was written.
std::vector<std::pair<std::string, std::string>> Contents(const TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string relative = fs::relative(entry.path(), dir.path()).string();
    files.push_back({relative, entry.is_regular_file() ? dir.Read(relative) : "(" + relative + ")"});
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Thirteen copies of a 720 KB diskette made by mtools, d1.img ... d13.img: two pages of the
// 3.5-inch sheet.
std::vector<std::string> ThirteenDisks(const TempDir& dir) {
  const std::string raw = dir.path() + "/raw";
  testing::Shell("mformat -f 720 -C -i " + testing::Quoted(raw) + " ::");
  testing::Shell("mcopy -i " + testing::Quoted(raw) + " " + testing::Quoted(dir.File("F.TXT", "a file")) +
                 " ::F.TXT");
  std::vector<std::string> disks;
  for (int n = 1; n <= 13; ++n) {
    disks.push_back(dir.path() + "/d" + std::to_string(n) + ".img");
    fs::copy_file(raw, disks.back());
  }
  fs::remove(raw);
  return disks;
}

TEST(BatchOutputsTest, AnOutputOverAnInputIsRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the folder of the disks, "%" for it relative
    std::string errorHas;                // both names, "@" for the folder
  } cases[] = {
      {"-o *.img",
       {"-o", "@/disk1.img", "@/disk2.img", "@/disk3.img"},
       "-o: @/disk1.img is named as a disk image"},
      {"the destination is the last disk",
       {"@/disk1.img", "@/disk2.img", "-o", "@/disk2.img"},
       "-o: @/disk2.img is the input disk @/disk2.img"},
      {"the destination is a folder's image",
       {"--images", "@", "-o", "@/./disk3.img"},
       "-o: @/disk3.img is the input disk @/disk3.img"},
      {"a hard link to a disk",
       {"@/disk1.img", "-o", "@/hard.pcl"},
       "-o: @/hard.pcl is the input disk @/disk1.img"},
      {"a link to a disk",
       {"@/disk1.img", "--output=@/link.pcl"},
       "-o: @/link.pcl is the input disk @/disk1.img"},
      {"a hard link to an archive one image of which is a disk",
       {"@/box.zip:disk1.img", "-o", "@/boxhard.pcl"},
       "-o: @/boxhard.pcl is the input disk @/box.zip:disk1.img"},
      {"a relative name of a disk",
       {"@/disk1.img", "-o", "%/disk1.img"},
       "-o: @/disk1.img is the input disk @/disk1.img"},
      {"the catalogue is a disk",
       {"@/disk1.img", "--catalogue", "@/disk.csv", "--dry-run"},
       "--catalogue: @/disk.csv is the input disk @/disk1.img"},
      {"the destination is the catalogue, neither there yet",
       {"@/disk1.img", "-o", "@/out.csv", "--catalogue", "@/sub/../out.csv"},
       "-o: @/out.csv is the catalogue @/sub/../out.csv"},
      {"the catalogue is the settings file",
       {"@/disk1.img", "--settings", "@/s.json", "--catalogue", "@/s.json"},
       "--catalogue: @/s.json is the settings file"},
      {"the proof's second page is a disk",
       {"@/disk1.img", "@/p-2.png", "-o", "@/p.png"},
       "-o: @/p-2.png is the input disk @/p-2.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto at = [&dir](std::string text) {
      for (size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, dir.path());
      const std::string relative = fs::relative(dir.path(), fs::current_path()).string();
      for (size_t i; (i = text.find('%')) != std::string::npos;) text.replace(i, 1, relative);
      return text;
    };
    for (const char* name : {"disk1.img", "disk2.img", "disk3.img", "p-2.png"}) dir.File(name, name);
    testing::Shell("cd " + testing::Quoted(dir.path()) + " && zip -q box.zip disk1.img");
    fs::create_hard_link(dir.path() + "/disk1.img", dir.path() + "/hard.pcl");
    fs::create_hard_link(dir.path() + "/box.zip", dir.path() + "/boxhard.pcl");
    fs::create_symlink(dir.path() + "/disk1.img", dir.path() + "/link.pcl");
    fs::create_symlink(dir.path() + "/disk1.img", dir.path() + "/disk.csv");
    const SettingsRecord settings = EncodeSettings(Settings{});
    dir.File("s.json", std::string(settings.begin(), settings.end()));
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(at(argument));
    const auto before = Contents(dir);

    const BatchOutcome outcome = RunBatch(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("tagmora batch: " + at(c.errorHas)), std::string::npos) << outcome.err;
    EXPECT_EQ(Contents(dir), before);
  }
}

// A proof's later pages are files the run makes as much as its first: thirteen disks on the
// 3.5-inch sheet make p.png and p-2.png, and a p-2.png (or a page further on) that is a link to
// the settings file or to a disk of the run, or a disk image of its own, or a folder, refuses the
// run before a byte is written. A dry run refuses it as well.
TEST(BatchOutputsTest, AProofsLaterPageIsCheckedAsItsFirst) {
  TempDir dir;
  const std::vector<std::string> disks = ThirteenDisks(dir);
  const SettingsRecord record = EncodeSettings(Settings{});
  const std::string settings = dir.File("TAGMORA.DTA", std::string(record.begin(), record.end()));
  dir.File("other.img", "a disk no one named");
  const struct {
    const char* name;
    const char* page;    // made a link to `target`
    const char* target;  // in the folder; null: `page` is made a folder
    const char* refusal;
  } cases[] = {
      {"the settings file", "p-2.png", "TAGMORA.DTA", "p-2.png is the settings file"},
      {"the last disk", "p-2.png", "d13.img", "p-2.png is the input disk @/d13.img"},
      {"a page past the run's", "p-7.png", "d1.img", "p-7.png is the input disk @/d1.img"},
      {"a disk image of no one's", "p-2.png", "other.img",
       "p-2.png is named as a disk image (nothing is written over one)"},
      {"a folder", "p-2.png", nullptr, "p-2.png is a folder"},
      {"a link to a folder", "p-3.png", ".", "p-3.png is a folder"},
  };
  for (const auto& c : cases) {
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dryRun ? ", dry run" : ""));
      const std::string page = dir.path() + "/" + c.page;
      if (c.target != nullptr) {
        fs::create_symlink(dir.path() + "/" + c.target, page);
      } else {
        fs::create_directory(page);
      }
      const auto before = Contents(dir);
      std::vector<std::string> arguments{"--settings", settings, "--sheet",
                                         "3.5",        "-o",     dir.path() + "/p.png"};
      if (dryRun) arguments.push_back("--dry-run");
      arguments.insert(arguments.end(), disks.begin(), disks.end());
      const BatchOutcome outcome = RunBatch(arguments);
      EXPECT_EQ(outcome.status, 1);
      std::string refusal = c.refusal;
      if (const size_t at = refusal.find('@'); at != std::string::npos) refusal.replace(at, 1, dir.path());
      EXPECT_EQ(outcome.err, "tagmora batch: -o: " + dir.path() + "/" + refusal + "\n");
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(Contents(dir), before);
      fs::remove(page);
    }
  }
  // Without them, the run writes both pages (an old proof's page is written over).
  dir.File("p-2.png", "an old proof's page");
  std::vector<std::string> arguments{"--settings", settings, "--sheet", "3.5", "-o", dir.path() + "/p.png"};
  arguments.insert(arguments.end(), disks.begin(), disks.end());
  const BatchOutcome outcome = RunBatch(arguments);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(dir.Read("p-2.png").substr(1, 3), "PNG");
  EXPECT_EQ(dir.Read("TAGMORA.DTA"), std::string(record.begin(), record.end()));
}

// What becomes of the outputs' files while a run reads its disks is judged as each is written:
// a catalogue or page of disks that a disk was copied to keeps the disk, and a proof's later page
// that became a folder or a link to a disk is not written. The run fails in one line that names
// the file and says what it left unwritten; the proof's page it did not write is reported nowhere.
TEST(BatchOutputsTest, AnOutputMadeADiskDuringTheRunIsNotWritten) {
  TempDir dir;
  const std::vector<std::string> disks = ThirteenDisks(dir);
  const std::vector<uint8_t> disk = FileBytes(disks.front());
  const std::string at = dir.path() + "/";
  enum class Planted { Copy, Link, Folder };
  const struct {
    const char* name;
    std::vector<std::string> outputs;  // the options naming them, "@" for the folder
    const char* planted;               // before the last disk
    Planted as;
    const char* error;  // the line, after "tagmora: "
  } cases[] = {
      {"a disk copied to the catalogue",
       {"-o", "@p.pcl", "--catalogue", "@cat.csv"},
       "cat.csv",
       Planted::Copy,
       "@cat.csv: not written: @cat.csv is a disk image (nothing is written over one)"},
      {"a disk copied to the page of disks",
       {"-o", "@p.pcl", "--catalogue", "@cat.html"},
       "cat.html",
       Planted::Copy,
       "@cat.html: not written: @cat.html is a disk image (nothing is written over one)"},
      {"a proof's second page made a folder",
       {"-o", "@p.png", "--catalogue", "@cat.csv"},
       "p-2.png",
       Planted::Folder,
       "@p-2.png: permission denied; the catalogue not written"},
      {"a proof's second page made a link to a disk",
       {"-o", "@p.png", "--catalogue", "@cat.json"},
       "p-2.png",
       Planted::Link,
       "@p.png: not written: @p-2.png is the input disk @d13.img; the catalogue not written"},
  };
  const auto there = [&at](std::string text) {
    for (size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, at);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"--sheet", "3.5"};
    for (const std::string& output : c.outputs) arguments.push_back(there(output));
    arguments.insert(arguments.end(), disks.begin(), disks.end());
    const std::string planted = at + c.planted;
    int asked = 0;
    CapturedStream out;
    CapturedStream err;
    // The end signal is asked before each disk.
    const int status = RunBatchCommand(
        arguments, nullptr, "/nonexistent/collection.sqlite",
        [&] {
          if (++asked == 13) {
            if (c.as == Planted::Copy) fs::copy_file(disks.front(), planted);
            if (c.as == Planted::Link) fs::create_symlink(disks.back(), planted);
            if (c.as == Planted::Folder) fs::create_directory(planted);
          }
          return 0;
        },
        {out.file(), err.file(), false}, testing::Linked());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.Text(), "tagmora: " + there(c.error) + "\n");
    EXPECT_EQ(out.Text().find("page 2"), std::string::npos) << out.Text();
    if (c.as == Planted::Copy) {
      EXPECT_EQ(FileBytes(planted), disk);
    }
    EXPECT_EQ(FileBytes(disks.back()), disk);
    for (const char* catalogue : {"cat.csv", "cat.html", "cat.json"})
      EXPECT_TRUE(c.planted == std::string(catalogue) || !fs::exists(at + catalogue)) << catalogue;
    fs::remove_all(planted);
    fs::remove(at + "p.png");
    fs::remove(at + "p.pcl");
  }
}

// A dry run writes nothing, and refuses what the run would refuse, in the same words and with
// the same status.
TEST(BatchOutputsTest, ADryRunRefusesWhatTheRunRefuses) {
  TempDir dir;
  const std::string disk = dir.File("in.img", "a disk");
  dir.File("other.img", "another disk");
  const std::vector<std::vector<std::string>> refused = {
      {"-o", dir.path() + "/other.img", disk},
      {"-o", disk, disk},
      {"-o", dir.path() + "/gone/LPT1.PCL", disk},
      {"--stock", "dymo-30258", "-o", dir.path() + "/labels.pcl", disk},
      {"-o", dir.path() + "/p.png", "--images", dir.path(), dir.path() + "/p-2.png"},
  };
  dir.File("p-2.png", "a disk named as a page");
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE(arguments[1]);
    const auto before = Contents(dir);
    const BatchOutcome run = RunBatch(arguments);
    std::vector<std::string> dry = arguments;
    dry.insert(dry.begin(), "--dry-run");
    const BatchOutcome dryRun = RunBatch(dry);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dryRun.status, run.status);
    EXPECT_EQ(dryRun.err, run.err);
    EXPECT_EQ(dryRun.out, "");
    EXPECT_EQ(Contents(dir), before);
  }
}

TEST(BatchOutputsTest, TheVariableAndTheDefaultDestinationAreCheckedToo) {
  TempDir dir;
  const std::string disk = dir.File("LPT1.PCL", "a disk without an image's name");
  const BatchOutcome variable = RunBatch({disk}, disk.c_str());
  EXPECT_EQ(variable.status, 1);
  EXPECT_NE(variable.err.find("TAGMORA_PRINTER: " + disk + " is the input disk " + disk), std::string::npos)
      << variable.err;
  EXPECT_EQ(dir.Read("LPT1.PCL"), "a disk without an image's name");
}

// A catalogue that cannot be written is said in the words of -o, for root too (whom only the
// file's own permission bits stop), never as a DOS error number.
TEST(BatchOutputsTest, AReadOnlyCatalogueIsRefusedInWords) {
  TempDir dir;
  dir.File("box/F.TXT", "a file");
  const std::string catalogue = dir.File("old.csv", "old");
  fs::permissions(catalogue, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const BatchOutcome outcome = RunBatch({dir.path() + "/box", "--dry-run", "--catalogue", catalogue});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tagmora batch: --catalogue: " + catalogue + " cannot be written\n");
  EXPECT_EQ(dir.Read("old.csv"), "old");
}

// Outputs beside the inputs, and a print file inside a folder disk, are no input.
TEST(BatchOutputsTest, OutputsBesideTheDisksAreWritten) {
  TempDir dir;
  dir.File("box/F.TXT", "a file");
  const BatchOutcome outcome = RunBatch(
      {dir.path() + "/box", "-o", dir.path() + "/box/LPT1.PCL", "--catalogue", dir.path() + "/box.csv"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(dir.Read("box/LPT1.PCL").find("F.TXT"), std::string::npos);
  EXPECT_NE(dir.Read("box.csv").find("F.TXT"), std::string::npos);
}

}  // namespace
}  // namespace tagmora
