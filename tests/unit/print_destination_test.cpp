// The destination factory: which sink a printer setting gets, and the settings that can never
// work refused in words, with real files, folders, FIFOs and devices in a temporary folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "platform/dos_errors.h"
#include "platform/image_forms.h"
#include "platform/images/image_formats.h"
#include "platform/sinks/device_sink.h"
#include "platform/sinks/file_sink.h"
#include "print/destination.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/linked_modules.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

enum class Expect { File, Device, Refused };

struct Case {
  const char* name;
  std::function<std::string(const TempDir&)> value;  // the setting, given the start-up folder
  Expect expect;
  std::string refusalHas;  // for a refusal: words it must hold ("@" stands for the start-up folder)
};

std::vector<std::string> Split(const std::string& words) {
  std::istringstream in(words);
  std::vector<std::string> split;
  for (std::string word; in >> word;) split.push_back(word);
  return split;
}

std::string Replace(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

TEST(DestinationTest, ChoosesTheSinkOrRefusesInWords) {
  const std::vector<Case> cases = {
      {"the default print file", [](const TempDir&) { return "LPT1.PCL"; }, Expect::File, ""},
      {"an existing print file", [](const TempDir& d) { return d.File("old.pcl", "x"); }, Expect::File, ""},
      {"a print file in a subfolder", [](const TempDir& d) { return d.Folder("out") + "/p.pcl"; },
       Expect::File, ""},
      {"a FIFO without a reader", [](const TempDir& d) { return d.path() + "/fifo"; }, Expect::Device, ""},
      {"a character device", [](const TempDir&) { return "/dev/null"; }, Expect::Device, ""},
      {"a folder that does not exist", [](const TempDir&) { return "nowhere/LPT1.PCL"; }, Expect::Refused,
       "the folder @/nowhere does not exist"},
      {"a file as its folder", [](const TempDir& d) { return d.File("plain") + "/LPT1.PCL"; },
       Expect::Refused, "@/plain is not a folder"},
      {"a folder", [](const TempDir& d) { return d.Folder("dir"); }, Expect::Refused, "@/dir is a folder"},
      {"a missing device", [](const TempDir&) { return "/dev/usb/no-such-lp9"; }, Expect::Refused,
       "there is no device /dev/usb/no-such-lp9"},
      {"the settings file", [](const TempDir&) { return "TAGMORA.DTA"; }, Expect::Refused,
       "@/TAGMORA.DTA is the settings file"},
      {"the settings file by its full path", [](const TempDir& d) { return d.path() + "/./TAGMORA.DTA"; },
       Expect::Refused, "is the settings file"},
      {"a link to the settings file",
       [](const TempDir& d) {
         fs::create_symlink(d.path() + "/TAGMORA.DTA", d.path() + "/link.pcl");
         return "link.pcl";
       },
       Expect::Refused, "@/link.pcl is the settings file"},
      {"the controlling terminal", [](const TempDir&) { return "/dev/tty"; }, Expect::Refused,
       "/dev/tty is the terminal the program runs in"},
      {"a socket", [](const TempDir& d) { return d.path() + "/sock"; }, Expect::Refused,
       "@/sock is neither a file, a printer device nor a FIFO"},
      {"a PDF in a missing folder", [](const TempDir&) { return "gone/labels.pdf"; }, Expect::Refused,
       "the folder @/gone does not exist"},
      {"a PDF that is a folder", [](const TempDir& d) { return d.Folder("x.PDF"); }, Expect::Refused,
       "@/x.PDF is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = dir.path() + "/sock";
    std::strncpy(address.sun_path, sockPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string value = c.value(dir);

    const Destination d =
        OpenDestination(value, dir.path(), {SettingsFileKept(dir.path() + "/TAGMORA.DTA")}, Linked());
    switch (c.expect) {
      case Expect::File: EXPECT_NE(dynamic_cast<FileSink*>(d.sink.get()), nullptr) << d.refusal; break;
      case Expect::Device: EXPECT_NE(dynamic_cast<DeviceSink*>(d.sink.get()), nullptr) << d.refusal; break;
      case Expect::Refused:
        EXPECT_EQ(d.sink, nullptr);
        EXPECT_NE(d.refusal.find(Replace(c.refusalHas, dir.path())), std::string::npos) << d.refusal;
        break;
    }
    close(sock);
    // Choosing never creates or changes anything.
    EXPECT_FALSE(fs::exists(dir.path() + "/LPT1.PCL"));
    EXPECT_FALSE(fs::exists(dir.path() + "/TAGMORA.DTA"));
  }
}

TEST(DestinationTest, AnExistingSettingsFileIsRefusedThroughAnyName) {
  TempDir dir;
  const std::string settings = dir.File("TAGMORA.DTA", std::string(24, '\1'));
  fs::create_hard_link(settings, dir.path() + "/other.pcl");
  const Destination d = OpenDestination("other.pcl", dir.path(), {SettingsFileKept(settings)}, Linked());
  EXPECT_EQ(d.sink, nullptr);
  EXPECT_NE(d.refusal.find("is the settings file"), std::string::npos) << d.refusal;
  EXPECT_EQ(dir.Read("TAGMORA.DTA"), std::string(24, '\1'));
}

// The disks of the drives (or of a batch run) and the other output are kept like the settings
// file: the same file by any name, and for a proof its later pages' names too.
TEST(DestinationTest, NeverWritesIntoAKeptFile) {
  const struct {
    const char* name;
    const char* value;
    const char* refusalHas;  // empty: chosen ("@" stands for the start-up folder)
  } cases[] = {
      {"an input disk by its name", "disk.img", "@/disk.img is the input disk disk.img"},
      {"an input disk through ./ and ..", "box/../././disk.img", "@/disk.img is the input disk disk.img"},
      {"a hard link to an input disk", "hard.pcl", "@/hard.pcl is the input disk disk.img"},
      {"a link to an input disk", "link.pcl", "@/link.pcl is the input disk disk.img"},
      {"a FIFO that is an input", "fifo", "@/fifo is the input disk fifo"},
      {"the other output, not there yet", "cat.csv", "@/cat.csv is the catalogue cat.csv"},
      {"a proof whose second page is an input", "proof.png", "@/proof-2.png is the input disk proof-2.png"},
      {"a proof whose first page is an input", "proof-2.png", "@/proof-2.png is the input disk proof-2.png"},
      {"a proof whose second page is a link to an input", "shot.png",
       "@/shot-2.png is the input disk disk.img"},
      {"a proof whose tenth page is a hard link to an input", "hard.png",
       "@/hard-10.png is the input disk disk.img"},
      {"a proof whose pages are other names", "PROOF.PNG", ""},
      {"a proof whose pages have no leading zeros", "old.png", ""},
      {"a disk image no one named", "other.img", "@/other.img is named as a disk image"},
      {"a new file named like an image", "new.img", ""},
      {"a print file inside a folder disk", "box/LPT1.PCL", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string disk = dir.File("disk.img", "a disk");
    fs::create_hard_link(disk, dir.path() + "/hard.pcl");
    fs::create_symlink(disk, dir.path() + "/link.pcl");
    fs::create_symlink(disk, dir.path() + "/shot-2.png");
    fs::create_hard_link(disk, dir.path() + "/hard-10.png");
    dir.File("other.img", "another disk");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    const std::vector<KeptFile> kept = {SettingsFileKept(dir.path() + "/TAGMORA.DTA"),
                                        {disk, "the input disk disk.img"},
                                        {dir.File("proof-2.png", "a disk"), "the input disk proof-2.png"},
                                        {dir.File("old-02.png", "a disk"), "the input disk old-02.png"},
                                        {dir.path() + "/shot-2.png", "the input disk shot-2.png"},
                                        {dir.path() + "/fifo", "the input disk fifo"},
                                        {dir.Folder("box"), "the input disk box"},
                                        {dir.path() + "/cat.csv", "the catalogue cat.csv"}};

    const Destination d = OpenDestination(c.value, dir.path(), kept, Linked());
    if (*c.refusalHas == '\0') {
      EXPECT_NE(d.sink, nullptr) << d.refusal;
    } else {
      EXPECT_EQ(d.sink, nullptr);
      EXPECT_NE(d.refusal.find(Replace(c.refusalHas, dir.path())), std::string::npos) << d.refusal;
    }
    EXPECT_EQ(dir.Read("disk.img"), "a disk");
    EXPECT_EQ(dir.Read("proof-2.png"), "a disk");
  }
}

// A link put where an output's file will be after start-up (a proof's next page, the PDF
// rewritten at the next print, the print file before its first byte), or a disk image copied
// there, is caught when that file is written: the run ends with access denied, the disk keeps its
// bytes, the guard keeps the words, and a proof's refused page keeps its number for the next print.
TEST(DestinationTest, AFileMadeADiskAfterStartUpIsNotWritten) {
  const struct {
    const char* value;
    const char* planted;  // made a disk after the first print (the print file: before it)
    int refusedRun;       // the print that is refused, from 1
    bool copied;          // a copy of a disk image that is no one's, not a link to drive A:'s
  } cases[] = {
      {"proof.png", "proof-2.png", 2, false}, {"labels.pdf", "labels.pdf", 2, false},
      {"LPT1.PCL", "LPT1.PCL", 1, false},     {"proof.png", "proof-2.png", 2, true},
      {"labels.pdf", "labels.pdf", 2, true},
  };
  const std::string page =
      "\x1B"
      "EA PAGE\f";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.copied ? ", a copy" : ", a link"));
    TempDir dir;
    const std::string disk = dir.File("disk.img", "a disk");
    const std::string other = dir.path() + "/other";
    Shell("mformat -f 360 -C -i " + Quoted(other) + " ::");
    const std::vector<uint8_t> otherBytes = FileBytes(other);
    Destination d = OpenDestination(c.value, dir.path(), {{disk, "the disk of drive A: disk.img"}}, Linked());
    ASSERT_NE(d.sink, nullptr) << d.refusal;
    ASSERT_NE(d.guard, nullptr);
    const auto print = [&] {
      size_t accepted = 0;
      int code = d.sink->BeginRun(PrintJob("A PAGE", "avery-5197"));
      if (code == 0)
        code = d.sink->Write({reinterpret_cast<const uint8_t*>(page.data()), page.size()}, accepted, 0);
      const int ended = d.sink->EndRun(false);
      return code != 0 ? code : ended;
    };
    const std::string planted = dir.path() + "/" + c.planted;
    for (int run = 1; run <= c.refusedRun; ++run) {
      if (run == c.refusedRun) {
        fs::remove(planted);
        if (c.copied) {
          fs::copy_file(other, planted);
        } else {
          fs::create_symlink(disk, planted);
        }
        EXPECT_EQ(print(), kAccessDenied);
      } else {
        EXPECT_EQ(print(), 0);
      }
    }
    EXPECT_EQ(dir.Read("disk.img"), "a disk");
    EXPECT_EQ(FileBytes(planted), c.copied ? otherBytes : FileBytes(disk));
    EXPECT_EQ(d.guard->Refusals(),
              std::vector<std::string>{planted + (c.copied ? " is a disk image (nothing is written over one)"
                                                           : " is the disk of drive A: disk.img")});
    // The disk gone, the next print writes the file it was refused, which is then no refusal to tell.
    fs::remove(planted);
    EXPECT_EQ(print(), 0);
    EXPECT_TRUE(fs::is_regular_file(planted));
    EXPECT_FALSE(fs::exists(dir.path() + "/proof-3.png"));
    EXPECT_EQ(d.guard->Refusals(), std::vector<std::string>{});
  }
}

// An existing file the program would read as a disk is never an output, whatever it is named
// (by its content) and whatever it holds (by its name): a diskette in every form of the image
// forms table, each made by an independent tool, as a print file, a PDF, a proof, a proof's later
// page and a catalogue. A form added to the table fails here until a diskette of it is made.
TEST(DestinationTest, AnExistingDiskIsNeverAnOutputByNameOrContent) {
  TempDir dir;
  const std::string raw = dir.path() + "/raw.img";
  Shell("mformat -f 720 -C -i " + Quoted(raw) + " ::");
  Shell("mcopy -i " + Quoted(raw) + " " + Quoted(dir.File("F.TXT", "a file")) + " ::F.TXT");
  const std::vector<std::string> disks = InEveryForm(raw, "ibm720", dir.Folder("made"));
  std::set<std::string_view> forms;
  const std::vector<KeptFile> kept{SettingsFileKept(dir.path() + "/TAGMORA.DTA")};
  for (const std::string& disk : disks) {
    const std::vector<uint8_t> bytes = FileBytes(disk);
    const std::string_view form = FormOfImage(bytes).name;
    SCOPED_TRACE(form);
    forms.insert(form);
    for (const char* name : {"old.pcl", "old.pdf", "old.png", "proof-2.png", "old.csv"}) {
      SCOPED_TRACE(name);
      const std::string path = dir.path() + "/" + name;
      WriteBytes(path, std::string(bytes.begin(), bytes.end()));
      const std::string value = std::string_view(name) == "proof-2.png" ? "proof.png" : name;
      const std::string refusal =
          path + (FormOfImage(bytes).HoldsImages() ? " is an archive that may hold disk images"
                                                   : " is a disk image");
      if (value.ends_with(".csv")) {
        EXPECT_EQ(OutputFileProblem(path, kept).rfind(refusal, 0), 0u) << OutputFileProblem(path, kept);
      } else {
        const Destination d = OpenDestination(value, dir.path(), kept, Linked());
        EXPECT_EQ(d.sink, nullptr);
        EXPECT_EQ(d.refusal.rfind(refusal, 0), 0u) << d.refusal;
      }
      EXPECT_EQ(FileBytes(path), bytes);
      fs::remove(path);
    }
  }
  for (const ImageForm& form : ImageForms()) {
    EXPECT_TRUE(forms.contains(form.name)) << "no diskette made as " << form.name;
    // By its name alone: a file of text with any of the form's endings.
    for (const std::string& ending : Split(std::string(form.endings))) {
      const std::string path = dir.File("notes" + ending, "some text");
      const Destination d = OpenDestination(path, dir.path(), kept, Linked());
      EXPECT_EQ(d.refusal, path + " is named as a disk image (nothing is written over one)");
      EXPECT_EQ(dir.Read("notes" + ending), "some text");
    }
  }
}

// (Run as a user without privileges: root writes everywhere.)
TEST(DestinationTest, AFolderOrFileThatCannotBeWrittenIsRefused) {
  TempDir dir;
  const std::string locked = dir.Folder("locked");
  const std::string readOnly = dir.File("ro.pcl", "old");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  chmod(readOnly.c_str(), 0444);
  chmod(locked.c_str(), 0555);
  const int wrong = AsUnprivilegedUser([&] {
    const std::vector<KeptFile> kept{SettingsFileKept(dir.path() + "/TAGMORA.DTA")};
    const Destination inLocked = OpenDestination("locked/LPT1.PCL", dir.path(), kept, Linked());
    const Destination onReadOnly = OpenDestination("ro.pcl", dir.path(), kept, Linked());
    return (inLocked.refusal == "the folder " + locked + " cannot be written" ? 0 : 1) |
           (onReadOnly.refusal == readOnly + " cannot be written" ? 0 : 2);
  });
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(wrong, 0)
      << "1: not the locked folder's words, 2: not the read-only file's, -1: could not give up root";
}

TEST(DestinationTest, PdfAndPngAreKnownByTheirSuffixInAnyCase) {
  for (const char* name : {"labels.pdf", "LABELS.PDF", "proof.png", "Proof.Png"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const Destination d =
        OpenDestination(name, dir.path(), {SettingsFileKept(dir.path() + "/TAGMORA.DTA")}, Linked());
    EXPECT_EQ(dynamic_cast<FileSink*>(d.sink.get()), nullptr) << "not a print file of PCL";
    EXPECT_FALSE(fs::exists(dir.path() + "/" + name));
  }
}

}  // namespace
}  // namespace tagmora::testing
