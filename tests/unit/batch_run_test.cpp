// A batch run over folder disks: which disk lands on which page and position, what a label
// holds, what is left out, and the exit status.
#include "batch/batch_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_console.h"
#include "batch/batch_settings.h"
#include "batch/page_spool.h"
#include "model/settings_record.h"
#include "platform/fonts/file_fonts.h"
#include "platform/host/host_file_store.h"
#include "print/label_renderer.h"
#include "proof/layout_fits.h"
#include "support/captured_stream.h"
#include "support/fat_tools.h"
#include "support/file_size_limit.h"
#include "support/flux_files.h"
#include "support/flux_writer.h"
#include "support/image_files.h"
#include "support/linked_modules.h"
#include "support/mfm_track.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::CapturedStream;
using testing::Quoted;
using testing::Shell;
using testing::TempDir;

struct RecordingConsole : BatchConsole {
  void Error(const std::string& line) override { errors.push_back(line); }
  void Progress(const std::string& line) override { progress.push_back(line); }
  void Table(const std::string& line) override { table.push_back(line); }
  void Summary(const std::string& line) override { summary.push_back(line); }
  std::vector<std::string> errors, progress, table, summary;
};

struct RecordingPages : PageOutput {
  int PrintPage(const LabelPage& page, const Settings& settings, const std::string& /*advice*/) override {
    pages.push_back(page);
    sheets.push_back(settings.diskSize);
    placements.push_back({StartRow(settings), LeftMargin(settings)});
    return failWith;
  }
  int Finish() override {
    ++finished;
    return finishWith;
  }
  std::string Name() const override { return "lp0"; }
  std::vector<LabelPage> pages;
  std::vector<DiskSize> sheets;
  std::vector<std::pair<int, int>> placements;  // start row, left margin
  int finished = 0;
  int failWith = 0;
  int finishWith = 0;
};

// The filled positions of a page (1-based) with their titles.
std::vector<std::pair<int, std::string>> Filled(const LabelPage& page) {
  std::vector<std::pair<int, std::string>> filled;
  for (int p = 0; p < kMaxPositions; ++p) {
    if (page.entries[static_cast<size_t>(p)].filled)
      filled.push_back({p + 1, page.entries[static_cast<size_t>(p)].title});
  }
  return filled;
}

class BatchRunTest : public ::testing::Test {
 protected:
  // Folders d1, d2, ... each holding one file.
  std::vector<BatchDisk> Disks(int count) {
    std::vector<BatchDisk> disks;
    for (int i = 1; i <= count; ++i) {
      const std::string name = "d" + std::to_string(i);
      dir.File(name + "/F" + std::to_string(i) + ".TXT");
      disks.push_back(dir.path() + "/" + name);
    }
    return disks;
  }
  int Run(const std::vector<BatchDisk>& disks) {
    BatchRun run(options, settings, console, options.dryRun ? nullptr : &pages, nullptr);
    return run.Run(disks);
  }

  TempDir dir;
  BatchOptions options;
  Settings settings;
  RecordingConsole console;
  RecordingPages pages;
};

TEST_F(BatchRunTest, AFullSheetIsAPageAndTheNextDiskStartsANewOneAtOne) {
  const struct {
    DiskSize sheet;
    int start;
    int disks;
    std::vector<std::vector<std::pair<int, std::string>>> pages;
  } cases[] = {
      {DiskSize::Size525, 11, 4, {{{11, "d1"}, {12, "d2"}}, {{1, "d3"}, {2, "d4"}}}},
      {DiskSize::Size525,
       1,
       12,
       {{{1, "d1"},
         {2, "d2"},
         {3, "d3"},
         {4, "d4"},
         {5, "d5"},
         {6, "d6"},
         {7, "d7"},
         {8, "d8"},
         {9, "d9"},
         {10, "d10"},
         {11, "d11"},
         {12, "d12"}}}},
      {DiskSize::Size35, 9, 2, {{{9, "d1"}}, {{1, "d2"}}}},
      {DiskSize::Size35, 3, 1, {{{3, "d1"}}}},
  };
  for (const auto& c : cases) {
    RecordingPages fresh;
    settings.diskSize = c.sheet;
    options.start = c.start;
    BatchRun run(options, settings, console, &fresh, nullptr);
    EXPECT_EQ(run.Run(Disks(c.disks)), 0);
    ASSERT_EQ(fresh.pages.size(), c.pages.size()) << c.start;
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(Filled(fresh.pages[i]), c.pages[i]) << "page " << i + 1 << ", start " << c.start;
      EXPECT_EQ(fresh.sheets[i], c.sheet);
    }
    EXPECT_EQ(fresh.finished, 1);
  }
  EXPECT_TRUE(console.errors.empty());
}

TEST_F(BatchRunTest, ALabelHoldsWhatAnInteractiveFillStores) {
  dir.File("box/zeta.txt");
  dir.File("box/ALPHA.BAS");
  dir.File("box/notes.doc");
  dir.Folder("box/GAMES");
  settings.fileMask = "*.*";
  settings.separator = 0xCD;
  settings.addComment = true;
  options.commentTemplate = "no. {n}";
  options.titleTemplate = "Box {n}";
  ASSERT_EQ(Run({dir.path() + "/box"}), 0);
  ASSERT_EQ(pages.pages.size(), 1u);
  const LabelEntry& label = pages.pages[0].entries[0];
  EXPECT_EQ(label.title, "Box 1");
  EXPECT_EQ(label.comment, "no. 1");
  EXPECT_EQ(label.separator, 0xCD);
  const std::vector<std::string> names(label.names.begin(), label.names.begin() + 5);
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA.BAS", "GAMES", "NOTES.DOC", "ZETA.TXT", " "}));
  EXPECT_TRUE(label.isDirectory[1]);
  EXPECT_FALSE(label.isDirectory[0]);
}

TEST_F(BatchRunTest, TheCatalogueHoldsTheNamesPrintedAndCountsTheRestAsLeftOut) {
  for (int i = 0; i < 50; ++i) dir.File("many/N" + std::to_string(100 + i) + ".TXT");
  dir.File("many/OTHER.DOC");
  settings.fileMask = "*.TXT";
  const struct {
    DiskSize sheet;
    bool comment;
    int printed;
  } cases[] = {{DiskSize::Size525, false, 45},
               {DiskSize::Size525, true, 40},
               {DiskSize::Size35, false, 45},
               {DiskSize::Size35, true, 42}};
  for (const auto& c : cases) {
    settings.diskSize = c.sheet;
    settings.addComment = c.comment;
    TempDir out;
    HostFileStore files(out.path());
    CatalogueWriter catalogue(files, out.path() + "/c.csv", CatalogueFormat::Csv);
    ASSERT_EQ(catalogue.Open(), 0);
    RecordingPages fresh;
    BatchRun run(options, settings, console, &fresh, &catalogue);
    ASSERT_EQ(run.Run({dir.path() + "/many"}), 0);
    const LabelEntry& label = fresh.pages.at(0).entries[0];
    for (const Text& name : label.names) EXPECT_NE(name.find(".TXT"), std::string::npos) << name;

    // disk,page,position,title,comment,names,left_out,...
    const std::string csv = out.Read("c.csv");
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1) {
      fields.push_back(row.substr(from, comma - from));
    }
    ASSERT_GE(fields.size(), 7u);
    EXPECT_EQ(fields[3], "many");
    EXPECT_EQ(std::count(fields[5].begin(), fields[5].end(), ' ') + 1, c.printed) << c.comment;
    EXPECT_EQ(fields[5].substr(0, label.names[0].size() + 1), label.names[0] + " ");
    EXPECT_EQ(fields[6], std::to_string(50 - c.printed)) << c.comment;
  }
}

TEST_F(BatchRunTest, ADiskThatCannotBeReadIsLeftOutAndTakesNoPosition) {
  std::vector<BatchDisk> disks = Disks(2);
  dir.Folder("empty");
  disks.insert(disks.begin() + 1, dir.path() + "/missing");
  disks.insert(disks.begin() + 2, dir.path() + "/empty");
  EXPECT_EQ(Run(disks), 2);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(Filled(pages.pages[0]), (std::vector<std::pair<int, std::string>>{{1, "d1"}, {2, "d2"}}));
  EXPECT_EQ(console.errors, (std::vector<std::string>{
                                dir.path() + "/missing: no such file",
                                dir.path() + "/empty: no file matches the mask *.*",
                            }));
}

// A disk whose directory cannot be read to its end is left out with the error, not labelled
// with the names read before the damage; so is one whose names past the 45 kept cannot all be
// read, since the names it leaves out cannot be counted.
TEST_F(BatchRunTest, ADamagedDirectoryIsLeftOutWithItsError) {
  std::vector<BatchDisk> disks = Disks(2);
  const std::string cut = dir.path() + "/cut.img";
  const std::string cutPast45 = dir.path() + "/cut-past-45.img";
  testing::MakeImageCutInsideRoot(cut, 40, 32);
  testing::MakeImageCutInsideRoot(cutPast45, 60, 48);
  disks.insert(disks.begin() + 1, {cut, cutPast45});
  EXPECT_EQ(Run(disks), 2);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(Filled(pages.pages[0]), (std::vector<std::pair<int, std::string>>{{1, "d1"}, {2, "d2"}}));
  EXPECT_EQ(
      console.errors,
      (std::vector<std::string>{
          cut + ": sector not found (the image ends too early or holds no data for the sector)",
          cutPast45 + ": sector not found (the image ends too early or holds no data for the sector)"}));
}

// A disk of two tracks recorded in FM, as an 8-inch or a CP/M single-density diskette is: no PC
// reads it.
std::string FmDisk(const std::string& out) {
  std::vector<testing::WrittenSector> sectors;
  for (uint8_t n = 1; n <= 8; ++n) sectors.push_back({0, 0, n, 1, std::vector<uint8_t>(256, 0xE5)});
  const CellStream fm = testing::FmTrackCells(sectors);
  return testing::ScpOfCells({fm, fm}, 4000, out);
}

// Batch mode has no drive A:: a disk left out is named by its path with what went wrong, and its
// catalogue row holds the same words.
TEST_F(BatchRunTest, ADiskLeftOutIsNamedWithWhatWentWrong) {
  struct Case {
    std::string disk;
    std::string words;
  };
  const std::string fifo = dir.path() + "/pipe.img";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string cut = dir.path() + "/cut.img";
  testing::MakeImageCutInsideRoot(cut, 40, 32);
  // Flux images: the first cylinders of the independent tool's 1.44 MB disk, erased and
  // scratched; a disk recorded in FM.
  const std::string scp =
      testing::ScpFirstTracks(testing::FluxFixture(dir, "hd144.scp"), dir.path() + "/first.scp", 4);
  // A 1.44 MB diskette whose boot sector an ImageDisk file records without data, and whose root
  // directory's first sector (cylinder 0, head 1, sector 2) a Teledisk file holds without data
  // or with data that fails its stored CRC.
  const std::string hd = dir.path() + "/hd.img";
  Shell("mformat -C -f 1440 -i " + Quoted(hd) + " ::");
  const std::string noBoot = dir.path() + "/no-boot.imd";
  testing::WriteBytes(noBoot, testing::ImdFile(testing::FileBytes(hd), {80, 2, 18}, [](int c, int h, int n) {
                        return c == 0 && h == 0 && n == 1 ? uint8_t{0} : uint8_t{0xFF};
                      }));
  const std::string noData = testing::TelediskPack(hd, dir.path() + "/no-data.td0", "--no-data 0:1:2");
  const std::string badCrc = testing::TelediskPack(hd, dir.path() + "/bad-crc.td0", "--bad-crc 0:1:2");
  const std::string noSector = "sector not found (the image ends too early or holds no data for the sector)";
  // The flux images in archives and compressed files, which word their errors as they do outside.
  const std::string fm = FmDisk(dir.path() + "/fm.scp");
  const std::string erased = testing::FluxNoise(scp, dir.path() + "/erased.scp", "--erase 0:1");
  Shell("cd " + Quoted(dir.path()) + " && zip -q fm.zip fm.scp && zip -q erased.zip erased.scp && " +
        "zip -q box.zip fm.scp erased.scp && xz -k fm.scp");
  const std::string notPc = "not a PC disk (its flux holds no IBM MFM sector: an FM, GCR or Amiga disk)";
  const std::string noFlux = "sector not found (a track without flux or without the sector)";
  std::vector<Case> cases = {
      {dir.path() + "/missing.img", "no such file"},
      {dir.File("plain.txt", "text") + "/below.img", "no such file"},
      {fifo, "not a disk image, device or folder"},
      {"/dev/null", "not a disk image, device or folder"},
      {dir.File("notes.img", std::string(4096, 'x')), "not a disk image"},
      {dir.File("empty.img"), "not a disk image"},
      {dir.File("blank.img", std::string(4096, '\xF6')), "not a FAT disk"},
      {testing::CpmImdFile(dir.path() + "/cpm.imd"), "not a FAT disk"},
      {testing::Fixture("round3/baddir.imd.xz", dir.path() + "/baddir.imd"),
       "data error: a sector did not read back intact (a worn or damaged disk)"},
      {testing::Fixture("round3/cqm-shift64.cqm.xz", dir.path() + "/shift64.cqm"),
       "disk error: a read failed or the directory is damaged"},
      {cut, noSector},
      {noBoot, noSector},
      {noData, noSector},
      {badCrc, "disk error: a read failed or the directory is damaged"},
      {fm, notPc},
      {erased, noFlux},
      {dir.path() + "/fm.zip", notPc},
      {dir.path() + "/fm.scp.xz", notPc},
      {dir.path() + "/erased.zip", noFlux},
      {dir.path() + "/box.zip:fm.scp", notPc},
      {dir.path() + "/box.zip:erased.scp", noFlux},
      {testing::FluxNoise(scp, dir.path() + "/scratched.scp",
                          "--scratch 0:1:0:0.1:0.5 --scratch 0:1:1:0.1:0.5 --scratch 0:1:2:0.1:0.5"),
       "data error: a sector did not read back intact (a worn or damaged disk)"},
  };
  if (geteuid() != 0) {  // root reads every file and folder
    const std::string locked = dir.File("locked.img", "x");
    const std::string closed = dir.Folder("closed");
    chmod(locked.c_str(), 0);
    chmod(closed.c_str(), 0);
    cases.push_back({locked, "permission denied"});
    cases.push_back({closed, "permission denied"});
  }
  std::vector<BatchDisk> disks;
  for (const Case& c : cases) disks.emplace_back(c.disk);
  TempDir out;
  HostFileStore files(out.path());
  {
    CatalogueWriter catalogue(files, out.path() + "/c.csv", CatalogueFormat::Csv);
    ASSERT_EQ(catalogue.Open(), 0);
    BatchRun run(options, settings, console, &pages, &catalogue);
    EXPECT_EQ(run.Run(disks), 2);
  }
  ASSERT_EQ(console.errors.size(), cases.size());
  std::istringstream rows(out.Read("c.csv"));
  std::string row;
  std::getline(rows, row);  // the header
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(console.errors[i], cases[i].disk + ": " + cases[i].words);
    ASSERT_TRUE(std::getline(rows, row));
    const std::string cell =
        cases[i].words.find(',') != std::string::npos ? '"' + cases[i].words + '"' : cases[i].words;
    EXPECT_EQ(row, cases[i].disk + ",,,,,,,,," + cell + "\r");
  }
}

// A blank formatted diskette matches no name and is left out, but it was read: its catalogue row
// keeps the volume's label and serial beside the error (in CSV and JSON); a disk whose volume
// could not be read keeps neither.
TEST_F(BatchRunTest, ABlankDiskLeftOutKeepsItsVolumeInTheCatalogue) {
  const std::string blank = dir.path() + "/blank.img";
  Shell("mformat -C -f 1440 -v SPARE -N 0BADF00D -i " + Quoted(blank) + " ::");
  const std::string noise = dir.File("noise.img", std::string(4096, '\xF6'));
  for (const CatalogueFormat format : {CatalogueFormat::Csv, CatalogueFormat::Json}) {
    const bool csv = format == CatalogueFormat::Csv;
    TempDir out;
    HostFileStore files(out.path());
    RecordingConsole said;
    {
      CatalogueWriter catalogue(files, out.path() + "/c", format);
      ASSERT_EQ(catalogue.Open(), 0);
      BatchRun run(options, settings, said, &pages, &catalogue);
      EXPECT_EQ(run.Run({BatchDisk(blank), BatchDisk(noise)}), 2);
    }
    EXPECT_EQ(said.errors, (std::vector<std::string>{blank + ": no file matches the mask *.*",
                                                     noise + ": not a FAT disk"}));
    const std::string catalogue = out.Read("c");
    const std::string blankRow =
        csv ? blank + ",,,,,,,0BAD-F00D,SPARE,no file matches the mask *.*\r\n"
            : "\"serial\": \"0BAD-F00D\", \"label\": \"SPARE\", \"error\": \"no file matches the mask *.*\"}";
    const std::string noiseRow = csv ? noise + ",,,,,,,,,not a FAT disk\r\n"
                                     : "\"serial\": null, \"label\": null, \"error\": \"not a FAT disk\"}";
    EXPECT_NE(catalogue.find(blankRow), std::string::npos) << catalogue;
    EXPECT_NE(catalogue.find(noiseRow), std::string::npos) << catalogue;
    if (!csv) {
      EXPECT_NE(catalogue.find("\"page\": null, \"position\": null, \"title\": null"), std::string::npos);
    }
  }
}

TEST_F(BatchRunTest, NothingReadableIsStillARunWithDisksLeftOut) {
  EXPECT_EQ(Run({dir.path() + "/missing"}), 2);
  EXPECT_TRUE(pages.pages.empty());
  EXPECT_EQ(pages.finished, 1);
}

TEST_F(BatchRunTest, APrinterThatFailsStopsTheRun) {
  pages.failWith = 160;
  options.start = 12;
  EXPECT_EQ(Run(Disks(3)), 1);
  EXPECT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(console.errors, std::vector<std::string>{"lp0: not ready"});
  EXPECT_EQ(console.progress.size(), 1u);  // the disks after the failed page were never read
}

TEST_F(BatchRunTest, ASignalEndsTheRunBeforeTheNextDisk) {
  TempDir out;
  HostFileStore files(out.path());
  out.File("c.csv", "earlier catalogue");
  int asked = 0;
  {
    CatalogueWriter catalogue(files, out.path() + "/c.csv", CatalogueFormat::Csv);
    ASSERT_EQ(catalogue.Open(), 0);
    options.start = 12;
    // Asked before and after each disk.
    BatchRun run(options, settings, console, &pages, &catalogue, [&asked] { return ++asked > 4 ? 15 : 0; });
    EXPECT_EQ(run.Run(Disks(4)), 128 + 15);
  }
  EXPECT_EQ(asked, 5);
  ASSERT_EQ(pages.pages.size(), 1u);  // the full sheet of disk 1; disk 2's sheet was never printed
  EXPECT_EQ(Filled(pages.pages[0]), (std::vector<std::pair<int, std::string>>{{12, "d1"}}));
  EXPECT_EQ(pages.finished, 0);
  EXPECT_EQ(out.Read("c.csv"), "earlier catalogue");
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors[0].find("signal 15 before disk 3 of 4"), std::string::npos) << console.errors[0];
}

// The printer's wait gave up because a signal came (a CUPS sink does): the run ends as that
// signal, not as a printer that failed.
TEST_F(BatchRunTest, APrinterWaitEndedByASignalEndsTheRunAsThatSignal) {
  for (const bool atTheEnd : {false, true}) {
    RecordingConsole said;
    RecordingPages printed;
    (atTheEnd ? printed.finishWith : printed.failWith) = 160;
    const auto signalled = [&] {
      return (atTheEnd ? printed.finished : static_cast<int>(printed.pages.size())) > 0 ? 15 : 0;
    };
    BatchRun run(options, settings, said, &printed, nullptr, signalled);
    EXPECT_EQ(run.Run(Disks(2)), 128 + 15) << atTheEnd;
    EXPECT_EQ(said.errors, std::vector<std::string>{"ended by signal 15 while printing to lp0"}) << atTheEnd;
  }
}

struct RecordingCollector : DiskCollector {
  bool Add(const WholeDisk& disk, std::string& /*problem*/) override {
    added.push_back(disk.disk.path);
    return true;
  }
  bool Finish(std::string& /*problem*/) override {
    ++finished;
    return true;
  }
  std::string Path() const override { return "box.sqlite"; }
  std::vector<std::string> added;
  int finished = 0;
};

// A signal while the last disk is read whole, or while the last page goes out: what the run read
// is not kept.
TEST_F(BatchRunTest, ASignalDuringTheLastDiskOrPageKeepsNothing) {
  struct Case {
    const char* when;
    bool duringThePage;
    std::string said;
  };
  const Case cases[] = {
      {"while the last disk is walked", false,
       "ended by signal 15 while reading disk 2 of 2: the sheet being filled was not printed, nothing "
       "kept of the run's disks"},
      {"while the last page is printed", true,
       "ended by signal 15 after the last page: nothing kept of the run's disks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    RecordingConsole said;
    RecordingPages printed;
    RecordingCollector kept;
    const std::vector<BatchDisk> disks = Disks(2);
    // Once disk 2 is told, the next to ask is its walk.
    const auto signalled = [&] {
      return (c.duringThePage ? !printed.pages.empty() : said.progress.size() == 2) ? 15 : 0;
    };
    BatchRun run(options, settings, said, &printed, nullptr, signalled, nullptr, {&kept});
    EXPECT_EQ(run.Run(disks), 128 + 15);
    EXPECT_EQ(said.errors, std::vector<std::string>{c.said});
    EXPECT_EQ(kept.finished, 0);
    EXPECT_TRUE(said.summary.empty());
  }
}

// A disk whose whole tree could not all be read is labelled from its root as ever, and the run
// says what the collection could not hold of it: a subdirectory whose sector the image holds no
// data for.
TEST_F(BatchRunTest, ADiskWalkedWholeThatCouldNotBeReadAllIsSaid) {
  const std::string hd = dir.path() + "/hd.img";
  Shell("mformat -C -f 1440 -i " + Quoted(hd) + " ::");
  Shell("mmd -i " + Quoted(hd) + " ::/GAMES");
  Shell("mcopy -i " + Quoted(hd) + " " + Quoted(dir.File("TETRIS.EXE", "x")) + " ::/GAMES/");
  // GAMES is the data area's first cluster: sector 33, cylinder 0 head 1 sector 16.
  const std::string damaged = dir.path() + "/games-lost.imd";
  testing::WriteBytes(damaged, testing::ImdFile(testing::FileBytes(hd), {80, 2, 18}, [](int c, int h, int n) {
                        return c == 0 && h == 1 && n == 16 ? uint8_t{0} : uint8_t{0xFF};
                      }));
  RecordingCollector kept;
  BatchRun run(options, settings, console, &pages, nullptr, [] { return 0; }, nullptr, {&kept});
  EXPECT_EQ(run.Run({hd, damaged}), 0);
  EXPECT_EQ(kept.added.size(), 2u);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(pages.pages[0].entries[1].names[0], "GAMES");
  EXPECT_EQ(console.errors,
            std::vector<std::string>{damaged + ": 1 sector could not be read (zeros in its digest), 1 "
                                               "directory was not read to its end: the collection holds "
                                               "what could be read"});
}

// Pages of every kind of entry: filled or not, names and folders, a comment, names left out
// (counted whole, or past a count that stopped), each page different.
std::vector<LabelPage> SpooledPages(size_t count) {
  std::vector<LabelPage> pages(count);
  for (size_t p = 0; p < pages.size(); ++p) {
    LabelPage& page = pages[p];
    for (int n : {1, 5, 12}) {
      FileList files;
      for (int i = 0; i < 45 - n + (n == 1 ? 1 : 0); ++i) {
        auto entry = std::make_unique<FileEntry>();
        entry->name = "N" + std::to_string(p) + "_" + std::to_string(i) + (i % 2 == 0 ? ".TXT" : "");
        entry->attribute = i % 3 == 0 ? 0x10 : 0x20;
        files.entries[static_cast<size_t>(files.count++)] = std::move(entry);
      }
      files.pastList = n == 1 ? 16 + static_cast<int>(p) : n == 5 ? 955 : 0;
      files.pastListOpen = n == 5;
      page.currentIndex = static_cast<int8_t>(n - 1);
      page.StoreScanResult("TITLE " + std::to_string(n) + std::string(p % 5, '\xDB'), "COMMENT\x01", 0xC4 + n,
                           files);
    }
    page.currentIndex = static_cast<int8_t>(p % 12);
  }
  return pages;
}

// What is wrong with `count` pages put aside and read back in the other order, or empty.
std::string SpoolAndReadBack(size_t count) {
  const std::vector<LabelPage> pages = SpooledPages(count);
  PageSpool spool;
  for (const LabelPage& page : pages) spool.Add(page);
  if (spool.Count() != pages.size()) return "holds " + std::to_string(spool.Count()) + " pages";
  for (size_t p = pages.size(); p-- > 0;) {
    const std::optional<LabelPage> back = spool.Page(p);
    if (!back) return "page " + std::to_string(p) + " did not come back";
    if (!(*back == pages[p])) return "page " + std::to_string(p) + " came back otherwise";
  }
  return spool.Page(pages.size()) ? "a page past the last" : "";
}

// Pages put aside come back as they went in, every entry whole, wherever the spool's file
// stops taking bytes; a page's bytes that are not whole give no page.
TEST(PageSpoolTest, APageComesBackAsItWentIn) {
  const std::vector<LabelPage> pages = SpooledPages(1);
  ASSERT_EQ(pages[0].entries[0].pastList, 16);
  ASSERT_TRUE(pages[0].entries[4].pastListOpen);
  EXPECT_EQ(SpoolAndReadBack(3), "");
  for (const size_t limit : {size_t{0}, size_t{10000}, size_t{100000}})
    EXPECT_EQ(testing::WithFileSizeLimit(limit, [] { return SpoolAndReadBack(60); }), "")
        << "file limit " << limit;

  const std::string bytes = PageSpool::PageBytes(pages[0]);
  ASSERT_TRUE(PageSpool::PageOf(bytes));
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    ASSERT_FALSE(PageSpool::PageOf(std::string_view(bytes).substr(0, cut))) << "cut at " << cut;
  EXPECT_FALSE(PageSpool::PageOf(bytes + "x"));
}

// --fit works each page out beside the run and prints the pages at its end, all with the values
// worked out for the run, told in one line; a signal before that prints nothing, and page fonts
// that do not load after all end the run with their reason.
struct FailingDrawing : Modules {
  PageDrawing* Drawing(std::string& refusal) override {
    refusal = "the drawing module does not load";
    return nullptr;
  }
  CupsPrinting* Cups(std::string& /*refusal*/) override { return nullptr; }
  bool DrawingInstalled() override { return true; }
  std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) override {
    refusal = "the fonts' files are not there";
    return nullptr;
  }
};

TEST_F(BatchRunTest, FitPrintsThePagesAtTheEndOfTheRun) {
  std::string error;
  std::unique_ptr<LabelFitter> fitter = LabelFitter::Start(
      testing::Linked(), RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
  ASSERT_NE(fitter, nullptr) << error;
  options.fit = true;
  options.start = 11;
  BatchRun run(
      options, settings, console, &pages, nullptr, [] { return 0; }, fitter.get());
  EXPECT_EQ(run.Run(Disks(4)), 0);
  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(Filled(pages.pages[0]), (std::vector<std::pair<int, std::string>>{{11, "d1"}, {12, "d2"}}));
  EXPECT_EQ(Filled(pages.pages[1]), (std::vector<std::pair<int, std::string>>{{1, "d3"}, {2, "d4"}}));
  ASSERT_EQ(console.table.size(), 1u);
  EXPECT_TRUE(console.table[0].starts_with("pages 1\u20132: printed with start row ")) << console.table[0];
  ASSERT_EQ(pages.placements.size(), 2u);
  EXPECT_EQ(pages.placements[0], pages.placements[1]);
}

// The pages wait in a temporary file that fills up (a small /tmp): every page is printed whole
// all the same, as the run without the limit prints it.
TEST_F(BatchRunTest, FitPrintsEveryPageWholeWhenItsTemporaryFileIsFull) {
  std::vector<BatchDisk> disks;
  for (int d = 0; d < 10; ++d) {
    const std::string folder = "full" + std::to_string(d);
    for (int i = 0; i <= d % 4; ++i)
      dir.File(folder + "/" + std::string(1 + d % 6, 'W') + std::to_string(i) + ".TXT");
  }
  for (int copy = 0; copy < 48; ++copy)
    for (int d = 0; d < 10; ++d) disks.emplace_back(dir.path() + "/full" + std::to_string(d));
  options.fit = true;
  const auto fitted = [&](RecordingConsole& said, RecordingPages& printed) {
    std::string error;
    std::unique_ptr<LabelFitter> fitter = LabelFitter::Start(
        testing::Linked(), RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
    if (!fitter) return -1;
    BatchRun run(
        options, settings, said, &printed, nullptr, [] { return 0; }, fitter.get());
    return run.Run(disks);
  };
  RecordingConsole said;
  RecordingPages unlimited;
  ASSERT_EQ(fitted(said, unlimited), 0);
  ASSERT_EQ(unlimited.pages.size(), 40u);
  // 40 pages, far more than the file may hold.
  for (const size_t limit : {size_t{0}, size_t{10000}, size_t{70000}}) {
    EXPECT_EQ(testing::WithFileSizeLimit(limit,
                                         [&] {
                                           RecordingConsole limitedSaid;
                                           RecordingPages limited;
                                           const int status = fitted(limitedSaid, limited);
                                           if (status != 0) return "status " + std::to_string(status);
                                           if (limited.pages != unlimited.pages)
                                             return std::string("other pages");
                                           return std::string();
                                         }),
              "")
        << "file limit " << limit;
  }
}

TEST_F(BatchRunTest, FitPrintsNothingWhenASignalEndsTheRun) {
  std::string error;
  std::unique_ptr<LabelFitter> fitter = LabelFitter::Start(
      testing::Linked(), RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
  ASSERT_NE(fitter, nullptr) << error;
  options.fit = true;
  options.start = 12;
  int asked = 0;
  BatchRun run(
      options, settings, console, &pages, nullptr, [&asked] { return ++asked > 4 ? 15 : 0; }, fitter.get());
  EXPECT_EQ(run.Run(Disks(4)), 128 + 15);
  EXPECT_TRUE(pages.pages.empty()) << "disk 1's full sheet waits for the end of the run";
  EXPECT_EQ(console.errors,
            std::vector<std::string>{"ended by signal 15 before disk 3 of 4: nothing was printed"});
}

// The fonts' metrics read from files of which one is no font: refused when the face is first
// needed.
struct BrokenFontFiles : FailingDrawing {
  explicit BrokenFontFiles(PageFontFolders folders) : folders(std::move(folders)) {}
  std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) override {
    return FileFonts::Open(folders, refusal);
  }
  PageFontFolders folders;
};

TEST_F(BatchRunTest, FitWithAFontFileThatIsNoFontEndsTheRunWithTheReason) {
  TempDir fontDir;
  const PageFontFolders folders{fontDir.Folder("otf") + "/", fontDir.Folder("t1") + "/"};
  EveryPageFace([&](const PageFace& face) {
    const std::string file = PageFontFile(face, PageFontFolders());
    const std::string name = std::filesystem::path(file).filename().string();
    if (face.typeface == PageTypeface::Mono) {
      fontDir.File("otf/" + name, "no font");
    } else {
      std::filesystem::copy_file(file, folders.openType + name);
    }
    return true;
  });
  BrokenFontFiles modules(folders);
  std::string error;
  std::unique_ptr<LabelFitter> fitter =
      LabelFitter::Start(modules, RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
  ASSERT_NE(fitter, nullptr) << error;
  options.fit = true;
  BatchRun run(
      options, settings, console, &pages, nullptr, [] { return 0; }, fitter.get());
  EXPECT_EQ(run.Run(Disks(2)), 1);
  EXPECT_TRUE(pages.pages.empty());
  EXPECT_EQ(console.errors,
            std::vector<std::string>{"--fit: the font \"Nimbus Mono PS\" could not be opened (" +
                                     folders.openType + "NimbusMonoPS-Regular.otf)"});
}

// The page fonts, once the test lets them load: till then --fit works nothing out.
class HeldFonts : public testing::LinkedModules {
 public:
  PageDrawing* Drawing(std::string& refusal) override {
    Held();
    return LinkedModules::Drawing(refusal);
  }
  std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) override {
    Held();
    return LinkedModules::LayoutFonts(refusal);
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      free_ = true;
    }
    released_.notify_all();
  }

 private:
  void Held() {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [this] { return free_; });
  }

  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
};

// A signal once every disk was read ends the run where it is, while the pages are worked out or
// between two pages, with the signal's status and how many pages went out.
TEST_F(BatchRunTest, FitEndsOnASignalAfterTheDisksWereRead) {
  struct Case {
    const char* when;
    bool holdTheFonts;
    size_t pagesPrinted;  // before the signal
    std::string said;
  };
  const Case cases[] = {
      {"while the pages are worked out", true, 0,
       "ended by signal 15 while the pages were fitted: nothing was printed"},
      {"after the first page", false, 1, "ended by signal 15 with 1 of 2 pages printed to lp0"},
  };
  const std::vector<BatchDisk> disks = Disks(13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    HeldFonts modules;
    if (!c.holdTheFonts) modules.Release();
    std::string error;
    std::unique_ptr<LabelFitter> fitter =
        LabelFitter::Start(modules, RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
    ASSERT_NE(fitter, nullptr) << error;
    options.fit = true;
    RecordingConsole said;
    RecordingPages printed;
    // Once the last disk is told, the run asks after reading it and after the last disk; the
    // next to ask is the wait for the pages' values.
    int askedAfterTheDisks = 0;
    const auto signalled = [&] {
      if (c.holdTheFonts) return said.progress.size() == disks.size() && ++askedAfterTheDisks > 2 ? 15 : 0;
      return printed.pages.size() == c.pagesPrinted ? 15 : 0;
    };
    {
      BatchRun run(options, settings, said, &printed, nullptr, signalled, fitter.get());
      EXPECT_EQ(run.Run(disks), 128 + 15);
    }
    modules.Release();
    EXPECT_EQ(printed.pages.size(), c.pagesPrinted);
    EXPECT_EQ(said.errors, std::vector<std::string>{c.said});
    EXPECT_TRUE(said.summary.empty());
  }
}

TEST_F(BatchRunTest, FitWhoseFontsDoNotLoadAfterAllEndsTheRunWithTheReason) {
  for (const bool knownBeforeTheRun : {false, true}) {
    SCOPED_TRACE(knownBeforeTheRun ? "known before the run" : "found while it runs");
    FailingDrawing modules;
    std::string error;
    std::unique_ptr<LabelFitter> fitter =
        LabelFitter::Start(modules, RelayoutOf(FullSheet(settings), settings), settings.diskSize, error);
    ASSERT_NE(fitter, nullptr) << "the module looks installed: it loads beside the run";
    // Once it is known, the run ends before its next disk.
    while (knownBeforeTheRun && !fitter->CannotWork(error)) std::this_thread::yield();
    options.fit = true;
    RecordingConsole said;
    RecordingPages printed;
    BatchRun run(
        options, settings, said, &printed, nullptr, [] { return 0; }, fitter.get());
    EXPECT_EQ(run.Run(Disks(2)), 1);
    EXPECT_TRUE(printed.pages.empty());
    EXPECT_EQ(said.errors, std::vector<std::string>{"--fit: the drawing module does not load"});
    if (knownBeforeTheRun) {
      EXPECT_TRUE(said.progress.empty()) << "a disk was read";
    }
  }
}

// A run that got to its end says what it did; one that failed or was ended says why instead.
TEST_F(BatchRunTest, TheSummarySaysWhatWasDone) {
  const struct {
    int disks;
    int start;
    bool missing;
    bool dryRun;
    const char* summary;
  } cases[] = {
      {1, 1, false, false, "1 disk labelled on 1 sheet: printed to lp0"},
      {3, 12, true, false, "3 disks labelled on 2 sheets, 1 left out: printed to lp0"},
      {0, 1, true, false, "0 disks labelled on 0 sheets, 1 left out: nothing printed"},
      {2, 12, true, true, "2 disks would fill 2 sheets, 1 left out: nothing printed (dry run)"},
  };
  for (const auto& c : cases) {
    RecordingConsole said;
    RecordingPages printed;
    options.start = c.start;
    options.dryRun = c.dryRun;
    std::vector<BatchDisk> disks = Disks(c.disks);
    if (c.missing) disks.emplace_back(dir.path() + "/missing");
    BatchRun run(options, settings, said, c.dryRun ? nullptr : &printed, nullptr);
    static_cast<void>(run.Run(disks));
    EXPECT_EQ(said.summary, std::vector<std::string>{c.summary});
  }

  TempDir out;
  HostFileStore files(out.path());
  {
    CatalogueWriter catalogue(files, out.path() + "/c.json", CatalogueFormat::Json);
    ASSERT_EQ(catalogue.Open(), 0);
    options = BatchOptions{};
    BatchRun run(options, settings, console, &pages, &catalogue);
    EXPECT_EQ(run.Run(Disks(2)), 0);
  }
  EXPECT_EQ(console.summary,
            std::vector<std::string>{"2 disks labelled on 1 sheet: printed to lp0, catalogue in " +
                                     out.path() + "/c.json"});

  RecordingConsole failed;
  pages.failWith = 160;
  BatchRun broken(options, settings, failed, &pages, nullptr);
  EXPECT_EQ(broken.Run(Disks(1)), 1);
  EXPECT_TRUE(failed.summary.empty());
}

TEST_F(BatchRunTest, ProgressNamesTheDiskAndTheSheet) {
  options.start = 12;
  ASSERT_EQ(Run(Disks(3)), 0);
  EXPECT_EQ(console.progress, (std::vector<std::string>{"disk 1 of 3, sheet 1", "disk 2 of 3, sheet 2",
                                                        "disk 3 of 3, sheet 2"}));
}

// Each image of an archive is a disk of its own, named so on the console and in the table, in
// natural order of names whatever the archive's order, and {name} and {n} are the image's name
// and its number in that order; a compressed image's name loses both its endings; ARCHIVE:NAME
// is that image alone, and one the archive does not hold is said so.
TEST_F(BatchRunTest, AnArchivesImagesAreDisksNamedByTheArchiveAndTheImage) {
  const std::string raw = dir.path() + "/raw.img";
  testing::Shell("mformat -f 720 -C -i " + testing::Quoted(raw) + " ::");
  testing::Shell("mcopy -i " + testing::Quoted(raw) + " " + testing::Quoted(dir.File("host/A.TXT")) + " ::/");
  const std::string box =
      testing::Archive(dir.path() + "/box.zip", {{"DISK10.IMA", raw}, {"DISK2.IMA", raw}});
  options.dryRun = true;
  options.titleTemplate = "{name} {n}";
  EXPECT_EQ(Run({box, testing::Compressed(raw, "gz", dir.path() + "/disk.img.gz"), box + ":DISK10.IMA",
                 box + ":DISK7.IMA"}),
            2);
  ASSERT_EQ(console.table.size(), 6u);
  EXPECT_EQ(console.table[1],
            "   1    1     1        0  DISK2 1" + std::string(29, ' ') + "  " + box + ":DISK2.IMA");
  EXPECT_EQ(console.table[2],
            "   1    2     1        0  DISK10 2" + std::string(28, ' ') + "  " + box + ":DISK10.IMA");
  EXPECT_EQ(console.table[3].substr(0, 33), "   1    3     1        0  disk 3 ");
  EXPECT_EQ(console.table[4],
            "   1    4     1        0  DISK10 4" + std::string(28, ' ') + "  " + box + ":DISK10.IMA");
  EXPECT_EQ(console.errors,
            (std::vector<std::string>{box + ":DISK7.IMA: no image DISK7.IMA in the archive"}));
  // The archive's images counted as they were read: the archive was one disk of the four known.
  EXPECT_EQ(console.progress,
            (std::vector<std::string>{"disk 1 of 4, sheet 1", "disk 2 of 5, sheet 1", "disk 3 of 5, sheet 1",
                                      "disk 4 of 5, sheet 1", "disk 5 of 5, sheet 1"}));
}

// What an archive holds besides its images is said in words, each a disk left out: no image at
// all, damage after some images (which are labelled), more files than a walk looks at; an archive
// of one image is one disk named by the archive.
TEST_F(BatchRunTest, AnArchiveSaysWhatItCouldNotGive) {
  const std::string raw = dir.path() + "/raw.img";
  testing::Shell("mformat -f 360 -C -i " + testing::Quoted(raw) + " -v INSIDE ::");
  testing::Shell("mcopy -i " + testing::Quoted(raw) + " " + testing::Quoted(dir.File("host/A.TXT")) + " ::/");
  std::vector<testing::ArchiveFile> three;
  for (const char* name : {"DISK1.IMA", "DISK2.IMA", "DISK3.IMA"}) {
    // Each its own bytes, so that the compressed stream is long enough to be cut inside the last.
    const std::string image = dir.path() + "/" + name;
    testing::Shell("cp " + testing::Quoted(raw) + " " + testing::Quoted(image) +
                   " && head -c 60000 /dev/urandom | " + "dd of=" + testing::Quoted(image) +
                   " bs=1 seek=100000 conv=notrunc status=none");
    three.push_back({name, image});
  }
  const std::string whole = testing::Packed(dir.path() + "/whole.tgz", "tar -czf OUT FILES", three);
  const std::vector<uint8_t> bytes = testing::FileBytes(whole);
  const std::string cut = dir.path() + "/cut.tgz";
  testing::WriteBytes(
      cut, std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 5 / 6)));
  const std::string none =
      testing::Archive(dir.path() + "/none.zip", {{"README.TXT", dir.File("readme", "r")}});
  const std::string one = testing::Packed(dir.path() + "/one.7z", "7zz a -bd -bso0 OUT FILES", {three[0]});
  const std::string many = dir.path() + "/many.zip";
  testing::Shell(
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], \"w\")\n"
      "z.write(sys.argv[2], \"DISK1.IMA\")\n"
      "for n in range(10000): z.writestr(\"F%05d.TXT\" % n, \"\")\n"
      "z.close()' " +
      testing::Quoted(many) + " " + testing::Quoted(raw));
  options.dryRun = true;
  EXPECT_EQ(Run({cut, none, one, many}), 2);
  EXPECT_EQ(console.errors,
            (std::vector<std::string>{
                cut + ":DISK3.IMA: disk error: a read failed or the directory is damaged",
                cut + ": disk error: a read failed or the directory is damaged after its first 3 images",
                none + ": no diskette image in the archive",
                many + ": more than 10000 files: only the first ones were looked through"}));
  ASSERT_EQ(console.table.size(), 9u);
  EXPECT_NE(console.table[1].find("INSIDE" + std::string(30, ' ') + "  " + cut + ":DISK1.IMA"),
            std::string::npos);
  EXPECT_NE(console.table[2].find(cut + ":DISK2.IMA"), std::string::npos);
  EXPECT_NE(console.table[6].find("INSIDE" + std::string(30, ' ') + "  " + one), std::string::npos)
      << console.table[6];
  EXPECT_NE(console.table[7].find(many + ":DISK1.IMA"), std::string::npos) << console.table[7];
}

// ARCHIVE:NAME is that one image, or says in words why there is none: no such file in the
// archive, a file that is no disk image, no name at all, and a compressed file (of one image,
// which has no name of its own) given a name.
TEST_F(BatchRunTest, AnImageNamedInAnArchiveIsThatImageOrSaysWhyNot) {
  const std::string raw = dir.path() + "/DISK1.IMA";
  testing::Shell("mformat -f 360 -C -i " + testing::Quoted(raw) + " -v INSIDE ::");
  testing::Shell("mcopy -i " + testing::Quoted(raw) + " " + testing::Quoted(dir.File("host/A.TXT")) + " ::/");
  const std::string box =
      testing::Packed(dir.path() + "/box.zip", "zip -q OUT FILES",
                      {{"DISK1.IMA", raw}, {"README.TXT", dir.File("readme", "not a disk")}});
  testing::Shell("gzip -k " + testing::Quoted(raw));
  const std::string stream = raw + ".gz";
  const struct {
    std::string disk;
    std::string said;  // empty: labelled
  } cases[] = {
      {box + ":DISK1.IMA", ""},
      {box + ":DISK7.IMA", "no image DISK7.IMA in the archive"},
      {box + ":README.TXT", "not a disk image"},
      {box + ":", "no image named after the colon (ARCHIVE:NAME names one)"},
      {stream + ":DISK1.IMA", "no image DISK1.IMA: a compressed file holds one image, named by the file"},
      {stream, ""},
  };
  options.dryRun = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    console = RecordingConsole();
    EXPECT_EQ(Run({c.disk}), c.said.empty() ? 0 : 2);
    EXPECT_EQ(console.errors,
              c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.disk + ": " + c.said});
    ASSERT_EQ(console.table.size(), 2u);
    EXPECT_EQ(console.table[1].find("INSIDE") != std::string::npos, c.said.empty()) << console.table[1];
  }
}

// A tar.gz whose first file unpacks to 900 MB of zeros (a few hundred kilobytes of it), then an
// image; the same with 1,100 MB.
std::string ZerosThenImage(const std::string& out, int megabytes, const std::string& image) {
  testing::Shell("python3 " +
                 testing::Quoted(std::string(TAGMORA_SOURCE_DIR) + "/tests/support/zeros_tar.py") + " " +
                 testing::Quoted(out) + " ZEROS.BIN:" + std::to_string(megabytes) +
                 " DISK1.IMA=" + testing::Quoted(image));
  return out;
}

// A signal while an archive is unpacked ends the run there, not once the whole archive was read:
// the walk asks at every piece it reads, and the disk it was reading is the one named.
TEST_F(BatchRunTest, ASignalEndsTheWalkOfAnArchiveWhereItIs) {
  const std::string raw = dir.path() + "/raw.img";
  testing::Shell("mformat -f 360 -C -i " + testing::Quoted(raw) + " -v INSIDE ::");
  const std::string zeros = ZerosThenImage(dir.path() + "/zeros.tgz", 900, raw);
  options.dryRun = true;
  for (const std::string& disk : {zeros, zeros + ":DISK1.IMA"}) {
    SCOPED_TRACE(disk);
    // The signal comes once the run has looked for one a hundred times: a run that looks only
    // between its disks never sees it in a run of one disk.
    int asked = 0;
    const auto signalled = [&asked] { return ++asked > 100 ? 2 : 0; };
    RecordingConsole said;
    BatchRun run(options, settings, said, nullptr, nullptr, signalled);
    EXPECT_EQ(run.Run({disk}), 128 + 2);
    EXPECT_EQ(said.errors,
              std::vector<std::string>{"ended by signal 2 while reading disk 1 of 1: the sheet being "
                                       "filled was not printed"});
    EXPECT_EQ(said.table.size(), 1u);  // the heading alone: no disk was placed
  }
}

// What a walk unpacks of the files it passes over is bounded (a compressed tar must unpack a file
// to go past it): an archive of more is looked through as far as the bound, and says so.
TEST_F(BatchRunTest, AnArchiveWhoseFilesPassedOverUnpackToGigabytesSaysSo) {
  const std::string raw = dir.path() + "/raw.img";
  testing::Shell("mformat -f 360 -C -i " + testing::Quoted(raw) + " -v INSIDE ::");
  const std::string zeros = ZerosThenImage(dir.path() + "/zeros.tgz", 1100, raw);
  options.dryRun = true;
  EXPECT_EQ(Run({zeros, zeros + ":DISK1.IMA"}), 2);
  EXPECT_EQ(console.errors,
            (std::vector<std::string>{
                zeros + ": the files passed over unpacked to more than 1 GB: the rest was not looked through",
                zeros + ":DISK1.IMA: not found before the files passed over unpacked to more than 1 GB, the "
                        "most that is unpacked to look"}));
}

// The table tells each disk's page, position, names printed and names left out (past the 45, or
// past the room of a label with a comment line), title and disk.
TEST_F(BatchRunTest, ADryRunShowsTheTableAndPrintsNothing) {
  options.dryRun = true;
  options.start = 12;
  std::vector<BatchDisk> disks = Disks(2);
  for (int n = 1; n <= 61; ++n) dir.File("many/F" + std::to_string(n) + ".TXT");
  disks.push_back(dir.path() + "/many");
  disks.push_back(dir.path() + "/missing");
  EXPECT_EQ(Run(disks), 2);
  EXPECT_TRUE(pages.pages.empty());
  ASSERT_EQ(console.table.size(), 5u);
  EXPECT_EQ(console.table[0].substr(0, 33), "page  pos names left out  title  ");
  EXPECT_EQ(console.table[1].substr(0, 29), "   1   12     1        0  d1 ");
  EXPECT_EQ(console.table[2].substr(0, 29), "   2    1     1        0  d2 ");
  EXPECT_EQ(console.table[3].substr(0, 31), "   2    2    45       16  many ");
  EXPECT_NE(console.table[1].find(disks[0].path), std::string::npos);
  EXPECT_EQ(console.table[4], "   -    -     -        -  left out: no such file  " + disks[3].path);

  settings.addComment = true;
  RecordingConsole commented;
  BatchRun run(options, settings, commented, nullptr, nullptr);
  EXPECT_EQ(run.Run({dir.path() + "/many"}), 0);
  EXPECT_EQ(commented.table.at(1).substr(0, 31), "   1   12    40       21  many ");
}

// The standard streams: the progress line and the summary only on a terminal; the progress line
// is gone when the run ends, and the summary takes its place.
TEST(BatchConsoleTest, ProgressAndSummaryOnlyOnATerminal) {
  for (const bool summary : {false, true}) {
    for (const bool terminal : {false, true}) {
      CapturedStream out;
      CapturedStream err;
      {
        StdioConsole console(out.file(), err.file(), terminal);
        console.Progress("disk 1 of 2, sheet 1");
        console.Error("x.img: broken");
        console.Progress("disk 2 of 2, sheet 1");
        if (summary) console.Summary("1 disk labelled on 1 sheet, 1 left out: printed to a\x1B.pdf");
      }
      const std::string end =
          summary ? "\r\x1B[Ktagmora: 1 disk labelled on 1 sheet, 1 left out: printed to a\\x1b.pdf\n"
                  : "\r\x1B[K";
      if (terminal) {
        EXPECT_EQ(
            err.Text(),
            "\r\x1B[Kdisk 1 of 2, sheet 1\r\x1B[Ktagmora: x.img: broken\n\r\x1B[Kdisk 2 of 2, sheet 1" + end);
      } else {
        EXPECT_EQ(err.Text(), "tagmora: x.img: broken\n");
      }
      EXPECT_EQ(out.Text(), "");
    }
  }
}

// Every line goes out escaped, on both streams: a disk's name cannot drive the terminal.
TEST(BatchConsoleTest, EveryLineIsConsoleText) {
  CapturedStream out;
  CapturedStream err;
  {
    StdioConsole console(out.file(), err.file(), true);
    console.Progress("disk 1 of 1 \x1B]0;A\x07");
    console.Error("x\x1B]0;B\x07.img: broken");
    console.Table("   1    1     1  X  x\x1B]0;C\x07.img");
  }
  EXPECT_EQ(out.Text(), "   1    1     1  X  x\\x1b]0;C\\x07.img\n");
  // The console's own line erasing is the only escape sequence left.
  EXPECT_EQ(err.Text(), "\r\x1B[Kdisk 1 of 1 \\x1b]0;A\\x07\r\x1B[Ktagmora: x\\x1b]0;B\\x07.img: broken\n");
}

// The settings a run prints with.
class BatchSettingsTest : public ::testing::Test {
 protected:
  std::string Load() {
    settings = Settings{};
    return LoadBatchSettings(options, settings);
  }
  TempDir dir;
  BatchOptions options;
  Settings settings;
};

TEST_F(BatchSettingsTest, TheFileIsReadByItsRecordRules) {
  Settings saved;
  saved.fileMask = "*.COM";
  saved.diskSize = DiskSize::Size35;
  saved.startRow35 = 11;
  saved.leftMargin35 = 7;
  saved.addComment = true;
  const SettingsRecord record = EncodeSettings(saved);
  options.settingsPath = dir.File("my.dta", std::string(record.begin(), record.end()));
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(settings.fileMask, "*.COM");
  EXPECT_EQ(settings.diskSize, DiskSize::Size35);
  EXPECT_EQ(settings.startRow35, 11);
  EXPECT_EQ(settings.leftMargin35, 7);
  EXPECT_TRUE(settings.addComment);

  options.sheet = DiskSize::Size35;  // the same sheet: nothing changes
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(settings.startRow35, 11);
  options.sheet = DiskSize::Size525;  // the other sheet, as F5 gives it
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(settings.diskSize, DiskSize::Size525);
  EXPECT_EQ(settings.startRow525, Settings{}.startRow525);
  EXPECT_EQ(settings.fileMask, "*.COM");
}

// --start-row and --left-margin set the sheet in force after --sheet (which, as F5, gives that
// sheet its default start row), and leave the other sheet's pair and the file as they were.
TEST_F(BatchSettingsTest, TheMarginsOfTheCommandLineAreForTheSheetInForce) {
  Settings saved;
  saved.startRow525 = 4;
  saved.leftMargin525 = 5;
  saved.startRow35 = 11;
  saved.leftMargin35 = 7;
  const SettingsRecord record = EncodeSettings(saved);
  const std::string bytes(record.begin(), record.end());
  options.settingsPath = dir.File("my.dta", bytes);
  options.leftMargin = 12;
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(settings.startRow525, 4);
  EXPECT_EQ(settings.leftMargin525, 12);
  EXPECT_EQ(settings.leftMargin35, 7);

  options.sheet = DiskSize::Size35;
  options.startRow = 2;
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(settings.startRow35, 2);
  EXPECT_EQ(settings.leftMargin35, 12);
  EXPECT_EQ(settings.startRow525, 4);
  EXPECT_EQ(settings.leftMargin525, 5);
  EXPECT_EQ(dir.Read("my.dta"), bytes);
}

TEST_F(BatchSettingsTest, RefusedSettings) {
  options.settingsPath = dir.path() + "/none.dta";
  EXPECT_EQ(Load(), dir.path() + "/none.dta: no such file");
  const SettingsRecord good = EncodeSettings(Settings{});
  const std::string record(good.begin(), good.end());
  for (const std::string& bytes : {record.substr(0, 23), record + "\n", "\xFF" + record.substr(1)}) {
    SCOPED_TRACE(bytes.size());
    options.settingsPath = dir.File("bad.dta", bytes);
    EXPECT_NE(Load().find("not a settings file"), std::string::npos);
  }
  options.settingsPath = dir.Folder("folder.dta");
  EXPECT_EQ(Load(), dir.path() + "/folder.dta: not a regular file");
}

TEST_F(BatchSettingsTest, TheStartMustBeOnTheSheet) {
  options.sheet = DiskSize::Size35;
  options.settingsPath = dir.File("d.dta", [] {
    const SettingsRecord r = EncodeSettings(Settings{});
    return std::string(r.begin(), r.end());
  }());
  options.start = 9;
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(StartProblem(options, settings), "");
  options.start = 10;
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(StartProblem(options, settings), "--start 10 is past the last of the sheet's 9 positions");
  options.sheet = DiskSize::Size525;
  options.start = 12;
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(StartProblem(options, settings), "");
}

}  // namespace
}  // namespace tagmora
