// Every file an output writes is judged where its links lead at the moment it is written, not only
// when the run began: a link to a disk, or a copy of a disk image, put at the file's name while
// the file is being made (a PNG page being drawn, a PDF's pages, the settings or a catalogue being
// written, the print file before its first byte) leaves the disk as it was, fails the write with
// access denied and leaves words that name the file. With nothing planted, each writes its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "platform/host/host_file_store.h"
#include "platform/host/output_file.h"
#include "platform/host/output_guard.h"
#include "platform/page_drawing.h"
#include "platform/sinks/file_sink.h"
#include "proof/page_painter.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/linked_modules.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

// Writes a file at `path` the way one output does, calling `plant` at the moment its race lies
// (between an earlier look at the path and the file taking its place): 0 or the DOS error code.
struct Writer {
  const char* what;
  std::function<int(const std::string& path, OutputGuard& guard, const std::function<void()>& plant)> write;
};

int Bytes(OutputFile& file, const std::string& bytes) {
  return file.Write(bytes.data(), bytes.size());
}

// The settings file or a catalogue at `path`, written through a store that asks `guard`, `plant`
// called before it is created or before it is closed.
int Stored(const std::string& path, OutputGuard& guard, const std::function<void()>& plant,
           bool beforeCreate) {
  HostFileStore files(fs::path(path).parent_path().string(), "",
                      std::shared_ptr<OutputCheck>(&guard, [](OutputCheck*) {}));
  if (beforeCreate) plant();
  int handle = -1;
  if (const int code = files.Create(path, handle); code != 0) return code;
  size_t written = 0;
  if (const int code = files.Write(handle, "settings", 8, written); code != 0) return code;
  if (!beforeCreate) plant();
  return files.Close(handle);
}

const Writer kWriters[] = {
    {"a PNG page, planted while the page is drawn",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       std::string error;
       const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
       EXPECT_NE(fonts, nullptr) << error;
       const Paper small{.media = nullptr, .widthPt = 72, .heightPt = 72};
       return CairoDrawing().PngFile(
           path, small, 72, PagePainter::ProofColours(), *fonts, [&](PageCanvas&) { plant(); }, &guard);
     }},
    {"a PDF, planted between its pages and its end",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       std::string error;
       const std::unique_ptr<PageFonts> fonts = CairoDrawing().LoadFonts(error);
       EXPECT_NE(fonts, nullptr) << error;
       int code = 0;
       const std::unique_ptr<PdfWriter> pdf = CairoDrawing().PdfFile(path, kLetter, *fonts, code, &guard);
       if (!pdf) return code;
       pdf->AddPage([](PageCanvas& canvas) { canvas.Paint(Rgb{1, 1, 1}); });
       plant();
       return pdf->Commit();
     }},
    {"an output file, planted after an earlier look and before it opens",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       plant();
       OutputFile file;
       if (const int code = file.Open(path, &guard); code != 0) return code;
       return file.Commit(Bytes(file, "a page"));
     }},
    {"an output file, planted before it takes its place",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       OutputFile file;
       if (const int code = file.Open(path, &guard); code != 0) return code;
       const int written = Bytes(file, "a page");
       plant();
       return file.Commit(written);
     }},
    {"the settings file or a catalogue, planted before it is closed",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       return Stored(path, guard, plant, false);
     }},
    {"the settings file or a catalogue, planted before it is created",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       return Stored(path, guard, plant, true);
     }},
    {"a print file, planted before its first byte",
     [](const std::string& path, OutputGuard& guard, const std::function<void()>& plant) {
       FileSink sink(path, std::shared_ptr<OutputGuard>(&guard, [](OutputGuard*) {}));
       plant();
       const std::string page = "A PAGE\f";
       size_t accepted = 0;
       return sink.Write({reinterpret_cast<const uint8_t*>(page.data()), page.size()}, accepted, 0);
     }},
};

TEST(OutputCheckTest, AFileMadeADiskWhileItIsWrittenIsLeftAsItIs) {
  TempDir dir;
  const std::string kept = dir.path() + "/drive-a.img";
  Shell("mformat -f 360 -C -i " + Quoted(kept) + " ::");
  const std::string other = dir.path() + "/other.img";
  Shell("mformat -f 720 -C -i " + Quoted(other) + " ::");
  const std::vector<uint8_t> keptBytes = FileBytes(kept);
  const std::vector<uint8_t> otherBytes = FileBytes(other);
  const struct {
    const char* what;
    bool copy;  // a copy of a disk image that is no one's, else a link to the kept disk
    const char* words;
  } plants[] = {
      {"a link to drive A:'s disk", false, " is the disk of drive A:"},
      {"a copy of a disk image", true, " is a disk image (nothing is written over one)"},
  };
  for (const Writer& writer : kWriters) {
    for (const auto& plant : plants) {
      SCOPED_TRACE(std::string(writer.what) + ", " + plant.what);
      const std::string path = dir.path() + "/out.file";
      fs::remove(path);
      OutputGuard guard({{kept, "the disk of drive A:"}});
      const int code = writer.write(path, guard, [&] {
        fs::remove(path);
        if (plant.copy) {
          fs::copy_file(other, path);
        } else {
          fs::create_symlink(kept, path);
        }
      });
      EXPECT_EQ(code, kAccessDenied);
      EXPECT_EQ(FileBytes(kept), keptBytes);
      if (plant.copy) {
        EXPECT_EQ(FileBytes(path), otherBytes);
      }
      EXPECT_EQ(guard.Refusals(), std::vector<std::string>{path + plant.words});
      EXPECT_EQ(FileBytes(other), otherBytes);
    }
    // Nothing planted: the file is written, and nothing is refused.
    SCOPED_TRACE(writer.what);
    const std::string path = dir.path() + "/fine.file";
    OutputGuard guard({{kept, "the disk of drive A:"}});
    EXPECT_EQ(writer.write(path, guard, [] {}), 0);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(guard.Refusals(), std::vector<std::string>{});
    fs::remove(path);
  }
}

// What stays refused is told; a file refused once and written later is not.
TEST(OutputCheckTest, ARefusalIsToldOnlyWhileTheFileStaysUnwritten) {
  TempDir dir;
  const std::string disk = dir.File("disk.img", "a disk");
  OutputGuard guard({{disk, "the input disk disk.img"}});
  const std::string first = dir.path() + "/p.png";
  const std::string second = dir.path() + "/p-2.png";
  fs::create_symlink(disk, first);
  fs::create_symlink(disk, second);
  EXPECT_FALSE(guard.Allows(first));
  EXPECT_FALSE(guard.Allows(second));
  EXPECT_FALSE(guard.Allows(first));
  EXPECT_EQ(guard.Refusals(), (std::vector<std::string>{first + " is the input disk disk.img",
                                                        second + " is the input disk disk.img"}));
  fs::remove(first);
  EXPECT_TRUE(guard.Allows(first));
  EXPECT_EQ(guard.Refusals(), std::vector<std::string>{second + " is the input disk disk.img"});
}

}  // namespace
}  // namespace tagmora::testing
