// The pages batch mode prints are the bytes the interactive program sends for the same sheet,
// filled from the same disks with the same settings on the scripted platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/sink_pages.h"
#include "platform/keys.h"
#include "print/label_renderer.h"
#include "support/fat_tools.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::Quoted;
using testing::Shell;
using testing::TempDir;
using testing::TestProgram;

// A sink that keeps what it is sent.
struct MemorySink : PrinterSink {
  int BeginRun(const PrintJob& job) override {
    jobs.push_back(job);
    return 0;
  }
  int Write(std::span<const uint8_t> bytes, size_t& accepted, int) override {
    // Each call appends, so the buffer ends up holding all pages of the run in sending order.
    // Reporting the full size as accepted leaves the caller no remainder to send again.
    bytes_.append(bytes.begin(), bytes.end());
    accepted = bytes.size();
    return 0;
  }
  int EndRun(bool cancelled) override {
    ends.push_back(cancelled);
    return 0;
  }
  uint8_t Status() override { return kAlwaysReady; }
  std::string bytes_;
  std::vector<PrintJob> jobs;
  std::vector<bool> ends;
};

// Only errors are kept, because the test checks that no disk was left out; the other lines are
// dropped.
struct NullConsole : BatchConsole {
  void Error(const std::string& line) override { errors.push_back(line); }
  void Progress(const std::string&) override {}
  void Table(const std::string&) override {}
  void Summary(const std::string&) override {}
  std::vector<std::string> errors;
};

class BatchPrintTest : public ::testing::Test {
 protected:
  BatchPrintTest() {
    const std::string text = dir.File("t.txt", "text");
    // Images of several formats and a folder; names, directories, labels and a full label.
    const struct {
      const char* name;
      const char* format;
      const char* label;
      // With SUBDIR, work.ima holds 51 entries, more than the 45 names a label keeps, so the
      // comparison also covers a list that is cut off.
      int files;
    } images[] = {{"games.img", "1440", "GAMES", 3},
                  {"work.ima", "720", nullptr, 50},
                  {"old.vfd", "360", "OLD DISK", 1},
                  {"big.img", "2880", "BIG", 12}};
    for (const auto& image : images) {
      const std::string path = dir.path() + "/" + image.name;
      // A null label leaves out -v, so the disk has no volume label and {label} expands to nothing
      // in its title.
      Shell(std::string("mformat -C -f ") + image.format + " -i " + Quoted(path) +
            (image.label ? std::string(" -v ") + Quoted(image.label) : "") + " ::");
      Shell("mmd -i " + Quoted(path) + " ::SUBDIR");
      for (int n = 1; n <= image.files; ++n) {
        Shell("mcopy -i " + Quoted(path) + " " + Quoted(text) + " ::FILE" + std::to_string(n) + ".TXT");
      }
      disks.push_back(path);
    }
    dir.File("folder/README.DOC");
    dir.File("folder/SETUP.EXE");
    dir.File("folder/file9.txt");
    disks.push_back(dir.path() + "/folder");
  }

  // The interactive program fills the same positions from the same disks (Enter, the title, the
  // comment) and prints each full sheet with F3; returns every byte it sent.
  std::string Interactive(const Settings& settings, int start, const std::vector<std::string>& titles,
                          const std::string& comment) {
    TestProgram t;
    t.StartUp();
    const Text directory;
    t.program.settings = settings;
    // `start` counts from 1 as --start does, while the page's index counts from 0.
    int position = start - 1;
    const auto print = [&t] {
      t.platform.Extended(scan::F3).Key(key::Enter);
      t.Until([&] { t.program.RunCommandLoop(); });
    };
    for (size_t i = 0; i < disks.size(); ++i) {
      t.platform.SetDrive('A', disks[i].path);
      t.program.page.currentIndex = static_cast<int8_t>(position);
      // Emptied for each disk, so that the comment typed for the previous one is not still in the
      // buffer.
      t.program.labelText.commentBuffer.clear();
      t.platform.Key(key::Enter).Keys(titles[i]).Key(key::Enter);
      // The comment is typed only when the setting asks for one; otherwise its keys would be left
      // over for the command loop.
      if (settings.addComment) t.platform.Keys(comment).Key(key::Enter);
      EXPECT_TRUE(t.Until([&] { t.program.RunCommandLoop(); }));
      EXPECT_TRUE(t.program.page.Current().filled) << disks[i].path;
      // A full sheet is printed at once and filling goes on at the first position. With start 10
      // on the 12-position sheet, disks 1 to 3 take indexes 9 to 11, the sheet prints, and disks 4
      // and 5 take indexes 0 and 1.
      if (++position == PositionCount(settings.diskSize)) {
        print();
        t.program.page.Clear();
        position = 0;
      }
    }
    // Prints the last, partly filled sheet.
    if (t.program.page.hasFilledLabels) print();
    return t.platform.printed;
  }

  TempDir dir;
  std::vector<BatchDisk> disks;
};

TEST_F(BatchPrintTest, EachPageIsTheInteractivePrintOfTheSameSheet) {
  const struct {
    const char* what;
    DiskSize sheet;
    bool comment;
    int start;
    uint8_t separator;
    const char* mask;
  } cases[] = {
      {"5.25-inch, across a page end", DiskSize::Size525, false, 10, 0xC4, "*.*"},
      {"5.25-inch with the comment", DiskSize::Size525, true, 1, 0xCD, "*.TXT"},
      {"3.5-inch with the comment, across a page end", DiskSize::Size35, true, 7, 0x2D, "*.*"},
      {"3.5-inch", DiskSize::Size35, false, 2, 0x20, "FILE?.*"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.diskSize = c.sheet;
    settings.addComment = c.comment;
    settings.separator = c.separator;
    settings.fileMask = c.mask;
    settings.leftMargin525 = 5;
    settings.startRow35 = 12;
    BatchOptions options;
    options.start = c.start;
    options.titleTemplate = "{n} {label}/{name}";
    options.commentTemplate = "box 7";
    // What the title template gives for each disk, typed by hand on the interactive side. The
    // order must match `disks`, since Interactive pairs them by index: the third, old.vfd labelled
    // OLD DISK, gives "3 OLD DISK/old".
    const std::vector<std::string> titles = {"1 GAMES/games", "2 /work", "3 OLD DISK/old", "4 BIG/big",
                                             "5 /folder"};

    MemorySink sink;
    NullConsole console;
    {
      // The pages and the run live in an inner block, so both are destroyed before the sink is
      // examined.
      SinkPages pages(sink, "memory");
      BatchRun run(options, settings, console, &pages, nullptr);
      EXPECT_EQ(run.Run(disks), 0) << c.what;
    }
    EXPECT_TRUE(console.errors.empty()) << c.what;
    const std::string interactive = Interactive(settings, c.start, titles, "box 7");
    // Two empty outputs would compare equal, so an interactive side that printed nothing must fail
    // here.
    ASSERT_FALSE(interactive.empty());
    // Compared inside EXPECT_TRUE so that a failure reports the two sizes instead of dumping
    // printer bytes.
    EXPECT_TRUE(sink.bytes_ == interactive)
        << c.what << ": " << sink.bytes_.size() << " bytes against " << interactive.size();
    EXPECT_EQ(sink.jobs.size(), 1u) << c.what;  // the whole run is one print run
    EXPECT_EQ(sink.ends, std::vector<bool>{false}) << c.what;
  }
}

// What the catalogue says is printed is what the renderer prints.
TEST(LabelCapacityTest, CountsTheNamesThePageHolds) {
  FileList files;
  for (int i = 0; i < kNamesPerLabel; ++i) {
    auto entry = std::make_unique<FileEntry>();
    // Numbering from 100 gives all names the same length, and the .TXT ending lets a search match
    // only the whole name.
    entry->name = "N" + std::to_string(100 + i) + ".TXT";
    entry->attribute = 0x20;
    files.entries[static_cast<size_t>(files.count++)] = std::move(entry);
  }
  for (const DiskSize sheet : {DiskSize::Size525, DiskSize::Size35}) {
    for (const bool comment : {false, true}) {
      Settings settings;
      settings.diskSize = sheet;
      settings.addComment = comment;
      LabelPage page;
      page.Clear();
      // The result is stored at the current index, so this must be set before StoreScanResult.
      page.currentIndex = 0;
      page.StoreScanResult("T", "C", settings.separator, files);
      const std::string bytes = RenderPage(page, settings).stream.Data();
      int shown = 0;
      for (int i = 0; i < kNamesPerLabel; ++i) {
        // Counts the names found anywhere in the rendered bytes. On the 5.25-inch sheet 45 fit
        // without a comment and 40 with one, so the last five are then not found.
        if (bytes.find("N" + std::to_string(100 + i) + ".TXT") != std::string::npos) ++shown;
      }
      EXPECT_EQ(LabelCapacity(sheet, comment), shown)
          << (sheet == DiskSize::Size525 ? "5.25" : "3.5") << comment;
    }
  }
}

}  // namespace
}  // namespace tagmora
