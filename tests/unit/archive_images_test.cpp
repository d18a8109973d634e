// Images inside archives made by the real tools (zip, 7-Zip, tar with gzip, xz, bzip2 and zstd,
// gzip and bgzip) and the fixtures of a hostile round: one walk through an archive meets every
// image (a solid 7z's too), a drive serves the first in natural order or the one ARCHIVE:NAME
// names, gzip is read as gunzip reads it, names are kept as the archive gives them, and what
// cannot be read is said in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/images/libarchive_calls.h"
#include "support/fat_tools.h"
#include "support/flux_files.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::FileBytes;
using testing::Packed;
using testing::Quoted;
using testing::Shell;
using testing::TempDir;
using testing::WriteBytes;

// What a walk met: each image's name and the label its drive reads (or the code and words of
// why not).
struct Met {
  std::string name;
  std::string label;  // or "error N: words"
  bool operator==(const Met&) const = default;
};

void PrintTo(const Met& met, std::ostream* out) {
  *out << met.name << " -> " << met.label;
}

std::string LabelOf(DiskDrive& drive, const std::string& problem = "") {
  VolumeInfo volume;
  const int code = drive.Volume(volume);
  return code == 0 ? volume.label : "error " + std::to_string(code) + ": " + problem;
}

class ArchiveImagesTest : public ::testing::Test {
 protected:
  // A 360 KB diskette labelled `label` with one file.
  std::string Disk(const std::string& label) {
    const std::string image = temp.path() + "/" + label + ".raw";
    Shell("mformat -f 360 -C -i " + Quoted(image) + " -v " + label + " ::");
    Shell("mcopy -i " + Quoted(image) + " " + Quoted(temp.File("host/" + label + ".TXT", label)) + " ::/");
    return image;
  }

  std::vector<Met> Walked(const std::string& path, ArchiveWalk* walk = nullptr) {
    std::vector<Met> met;
    const ArchiveWalk walked = WalkImagesIn(path, {}, [&met](const ArchivedImage& image) {
      met.push_back({image.name, LabelOf(image.drive, image.problem)});
      return true;
    });
    if (walk != nullptr) *walk = walked;
    return met;
  }

  // The label of the disk a drive at `path` serves.
  std::string Served(const std::string& path) { return LabelOf(*OpenDriveAt(path)); }

  std::string Path(const std::string& name) const { return temp.path() + "/" + name; }

  TempDir temp;
};

// Every form that holds several files: the images in the archive's order, whatever else it holds
// (a README, a Macintosh's resource fork named as an image, an image known by its content alone);
// a drive serves the first in natural order, and ARCHIVE:NAME the image named.
TEST_F(ArchiveImagesTest, OneWalkMeetsEveryImageOfEveryForm) {
  const std::vector<testing::ArchiveFile> files = {{"DISKS/DISK10.IMA", Disk("TEN")},
                                                   {"README.TXT", temp.File("readme", "Not a disk.")},
                                                   {"__MACOSX/DISKS/._DISK2.IMA", temp.File("fork", "fork")},
                                                   {"DISKS/DISK2.IMA", Disk("TWO")},
                                                   {"NOEXT", Disk("NONAME")}};
  const struct {
    const char* file;
    const char* command;
  } forms[] = {
      {"box.zip", "zip -q OUT FILES"},
      {"box.7z", "7zz a -bd -bso0 OUT FILES"},
      {"box.tar", "tar -cf OUT FILES"},
      {"box.tar.gz", "tar -czf OUT FILES"},
      {"box.tgz", "tar -czf OUT FILES"},
      {"box.tar.xz", "tar -cJf OUT FILES"},
      {"box.tar.bz2", "tar -cjf OUT FILES"},
      {"box.tar.zst", "tar --zstd -cf OUT FILES"},
      {"box.bin", "tar --format=v7 -cf OUT FILES"},  // an old tar, known by its content
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.file);
    const std::string box = Packed(Path(form.file), form.command, files);
    ArchiveWalk walk;
    EXPECT_EQ(
        Walked(box, &walk),
        (std::vector<Met>{{"DISKS/DISK10.IMA", "TEN"}, {"DISKS/DISK2.IMA", "TWO"}, {"NOEXT", "NONAME"}}));
    EXPECT_EQ(walk.code, 0);
    EXPECT_EQ(walk.images, 3u);
    EXPECT_TRUE(walk.archive);
    EXPECT_FALSE(walk.stream);
    EXPECT_EQ(walk.bounded, ArchiveWalk::Bound::None);
    EXPECT_TRUE(IsArchiveAt(box));
    EXPECT_EQ(Served(box), "TWO");
    EXPECT_EQ(Served(box + ":DISKS/DISK10.IMA"), "TEN");
    EXPECT_EQ(Served(box + ":NOEXT"), "NONAME");
    EXPECT_EQ(Served(box + ":DISKS/DISK3.IMA"), "error 152: ");
  }
}

// A flux image inside an archive is larger than any image unpacked whole (the 1.44 MB disk's SCP
// file is 90 MB): it is decoded as it comes, a track at a time. A KryoFlux stream set, its files
// in any order among other files, is one disk named by its first file. The fixtures are the
// independent flux tool's own, as it packed them (an xz stream, a zip) and as tar and 7-Zip do.
TEST_F(ArchiveImagesTest, FluxImagesInArchivesAreDisksReadAsTheyCome) {
  const std::string scpXz = Path("hd144.scp.xz");
  std::filesystem::copy_file(std::string(TAGMORA_SOURCE_DIR) + "/tests/fixtures/flux/hd144.scp.xz", scpXz);
  EXPECT_EQ(Walked(scpXz), (std::vector<Met>{{"", "FLUXHD"}}));
  EXPECT_EQ(Served(scpXz), "FLUXHD");
  const std::string kfZip = testing::FluxFixture(temp, "hd144-kf.zip");
  EXPECT_EQ(Walked(kfZip), (std::vector<Met>{{"hd144-kf/track00.0.raw", "FLUXHD"}}));
  EXPECT_EQ(Served(kfZip), "FLUXHD");

  const std::string set = std::filesystem::path(testing::KryoFluxFixtureSet(temp)).parent_path();
  std::vector<testing::ArchiveFile> files = {{"DISK2.IMA", Disk("TWO")},
                                             {"SCANS/hd144.hfe", testing::FluxFixture(temp, "hd144.hfe")}};
  for (const auto& entry : std::filesystem::directory_iterator(set))
    files.push_back({"SCANS/kf/" + entry.path().filename().string(), entry.path().string()});
  files.push_back({"README.TXT", temp.File("readme", "Scans of the box.")});
  for (const char* command : {"7zz a -bd -bso0 OUT FILES", "tar -cJf OUT FILES"}) {
    SCOPED_TRACE(command);
    const std::string box =
        Packed(Path(std::string(command).starts_with("7zz") ? "box.7z" : "box.tar.xz"), command, files);
    std::vector<Met> met = Walked(box);
    std::sort(met.begin(), met.end(), [](const Met& a, const Met& b) { return a.name < b.name; });
    EXPECT_EQ(
        met, (std::vector<Met>{
                 {"DISK2.IMA", "TWO"}, {"SCANS/hd144.hfe", "FLUXHD"}, {"SCANS/kf/track00.0.raw", "FLUXHD"}}));
    EXPECT_EQ(Served(box), "TWO");
    EXPECT_EQ(Served(box + ":SCANS/kf/track00.0.raw"), "FLUXHD");
  }
}

// 7-Zip packs its files into one solid block by default, which libarchive cannot skip within:
// every image of it is read all the same, in one walk.
TEST_F(ArchiveImagesTest, EveryImageOfASolid7zIsRead) {
  std::vector<testing::ArchiveFile> files;
  std::vector<Met> expected;
  for (int n = 1; n <= 10; ++n) {
    const std::string label = "DISK" + std::to_string(n);
    files.push_back({label + ".IMA", Disk(label)});
    expected.push_back({label + ".IMA", label});
  }
  const std::string box = Packed(Path("solid.7z"), "7zz a -bd -bso0 -ms=on OUT FILES", files);
  std::vector<Met> met = Walked(box);  // in 7-Zip's order of names
  const auto byName = [](const Met& a, const Met& b) { return a.name < b.name; };
  std::sort(met.begin(), met.end(), byName);
  std::sort(expected.begin(), expected.end(), byName);
  EXPECT_EQ(met, expected);
  for (const int n : {2, 7, 10})
    EXPECT_EQ(Served(box + ":DISK" + std::to_string(n) + ".IMA"), "DISK" + std::to_string(n));
}

// A compressed stream holds one image, without a name; a file that is no archive is its own one
// image, read through the same opening.
TEST_F(ArchiveImagesTest, AStreamHoldsOneImageAndAnyOtherFileIsItsOwn) {
  const std::string raw = Disk("ALONE");
  for (const char* command : {"gzip -c", "xz -c", "bzip2 -c", "zstd -q -c"}) {
    SCOPED_TRACE(command);
    const std::string stream = Path("alone.stream");
    Shell(std::string(command) + " " + Quoted(raw) + " >" + Quoted(stream));
    ArchiveWalk walk;
    EXPECT_EQ(Walked(stream, &walk), (std::vector<Met>{{"", "ALONE"}}));
    EXPECT_TRUE(walk.archive);
    EXPECT_TRUE(walk.stream);
    EXPECT_EQ(Served(stream), "ALONE");
  }
  const struct {
    std::string path;
    std::string label;
  } others[] = {
      {raw, "ALONE"},
      {testing::Dsktrans(raw, "imd", "ibm360", Path("alone.imd")), "ALONE"},
      {temp.File("text", std::string(8192, 'x')), "error 157: "},  // no boot sector
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.path);
    ArchiveWalk walk;
    EXPECT_EQ(Walked(other.path, &walk), (std::vector<Met>{{"", other.label}}));
    EXPECT_FALSE(walk.archive);
    EXPECT_EQ(walk.code, 0);
    EXPECT_FALSE(IsArchiveAt(other.path));
  }
  ArchiveWalk walk;
  EXPECT_TRUE(Walked(Path("gone.img"), &walk).empty());
  EXPECT_EQ(walk.code, 152);
}

// An archive inside an archive (a zip of zips, an image gzip'ed before it was packed) is not read:
// it is met as an image that cannot be, in words, and a drive's first image is among the others.
TEST_F(ArchiveImagesTest, AnArchiveInsideAnArchiveIsSaidNotToBeRead) {
  const std::string inner = testing::Archive(Path("inner.zip"), {{"DISK1.IMA", Disk("ONE")}});
  Shell("gzip -k " + Quoted(Disk("ZIPPED")));
  const std::string box = testing::Archive(
      Path("box.zip"), {{"A.ZIP", inner}, {"B.IMA.GZ", Path("ZIPPED.raw.gz")}, {"C.IMA", Disk("THREE")}});
  EXPECT_EQ(Walked(box),
            (std::vector<Met>{{"A.ZIP", "error 157: an archive inside an archive is not read"},
                              {"B.IMA.GZ", "error 157: an archive inside an archive is not read"},
                              {"C.IMA", "THREE"}}));
  EXPECT_EQ(Served(box), "THREE");
  EXPECT_EQ(Served(box + ":A.ZIP"), "error 157: ");
}

// bgzip's blocks and gzip files put together with cat are one stream to gunzip, and so here; each
// member is held to its own trailer, so a CRC or a length that does not match is damage, while
// zero bytes after the last member are not.
TEST_F(ArchiveImagesTest, AGzipFileIsReadAsGunzipReadsIt) {
  const std::string fixtures = std::string(TAGMORA_SOURCE_DIR) + "/tests/fixtures/round3/";
  for (const char* fixture : {"bg.img.gz", "mm.img.gz"}) {
    SCOPED_TRACE(fixture);
    Shell("gzip -dc " + Quoted(fixtures + fixture) + " >" + Quoted(Path("gunzipped.img")));
    EXPECT_EQ(Served(fixtures + fixture), Served(Path("gunzipped.img")));
    EXPECT_NE(Served(fixtures + fixture).rfind("error", 0), 0u);
  }
  const std::string raw = Disk("MEMBERS");
  const std::vector<uint8_t> bytes = FileBytes(raw);
  WriteBytes(Path("first"), std::string(bytes.begin(), bytes.begin() + 150000));
  WriteBytes(Path("second"), std::string(bytes.begin() + 150000, bytes.end()));
  Shell("bgzip -c " + Quoted(raw) + " >" + Quoted(Path("bgzip.gz")));
  Shell("gzip -c " + Quoted(Path("first")) + " >" + Quoted(Path("cat.gz")) + " && gzip -c " +
        Quoted(Path("second")) + " >>" + Quoted(Path("cat.gz")));
  const std::vector<uint8_t> members = FileBytes(Path("cat.gz"));
  const auto changed = [&](size_t fromEnd, int delta, const std::string& name) {
    std::vector<uint8_t> copy = members;
    copy[copy.size() - fromEnd] = static_cast<uint8_t>(copy[copy.size() - fromEnd] + delta);
    WriteBytes(Path(name), std::string(copy.begin(), copy.end()));
    return Path(name);
  };
  // Where the first member ends: gzip says how long it is.
  const size_t firstMember = std::filesystem::file_size(Path("cat.gz")) - [&] {
    Shell("gzip -c " + Quoted(Path("second")) + " >" + Quoted(Path("second.gz")));
    return std::filesystem::file_size(Path("second.gz"));
  }();
  std::vector<uint8_t> badFirst = members;
  badFirst[firstMember - 8] ^= 1;  // the first member's CRC
  WriteBytes(Path("badfirst.gz"), std::string(badFirst.begin(), badFirst.end()));
  WriteBytes(Path("padded.gz"), std::string(members.begin(), members.end()) + std::string(1000, '\0'));
  WriteBytes(Path("cut.gz"), std::string(members.begin(), members.end() - 5));
  const struct {
    std::string path;
    std::string label;
  } cases[] = {
      {Path("bgzip.gz"), "MEMBERS"},
      {Path("cat.gz"), "MEMBERS"},
      {Path("padded.gz"), "MEMBERS"},
      {changed(8, 1, "badcrc.gz"), "error 162: "},
      {changed(4, 1, "badlength.gz"), "error 162: "},
      {Path("badfirst.gz"), "error 162: "},
      {Path("cut.gz"), "error 162: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Served(c.path), c.label);
    EXPECT_EQ(Walked(c.path), (std::vector<Met>{{"", c.label}}));
  }
}

// The names as the archive gives them, whatever the process's locale (the tests run in the C
// locale): UTF-8 where the archive says its names are (zip's flag, 7z, a tar's pax header), else
// their bytes as they are.
TEST_F(ArchiveImagesTest, NamesAreKeptAsTheArchiveGivesThem) {
  const std::string fixtures = std::string(TAGMORA_SOURCE_DIR) + "/tests/fixtures/round3/";
  const std::vector<Met> umlaut = Walked(fixtures + "umlaut.zip");
  ASSERT_EQ(umlaut.size(), 2u);
  EXPECT_EQ(umlaut[0].name,
            "\xC3\x9C"
            "bung1.img");
  EXPECT_EQ(umlaut[1].name,
            "\xC3\x9C"
            "bung2.img");
  EXPECT_EQ(Served(fixtures + "umlaut.zip:\xC3\x9C"
                              "bung2.img"),
            umlaut[1].label);
  const std::string raw = Disk("NAMED");
  const std::vector<testing::ArchiveFile> named = {{"D\xC3\xA9j\xC3\xA0.img", raw}};
  for (const char* command :
       {"7zz a -bd -bso0 OUT FILES", "tar --format=pax -cf OUT FILES", "zip -q OUT FILES"}) {
    SCOPED_TRACE(command);
    const std::string box = Packed(Path("named.box"), command, named);
    EXPECT_EQ(Walked(box), (std::vector<Met>{{"D\xC3\xA9j\xC3\xA0.img", "NAMED"}}));
    std::filesystem::remove(box);
  }
  // A Latin-1 name in an old tar: its bytes.
  const std::string latin =
      Packed(Path("latin.tar"), "tar --format=v7 -cf OUT FILES", {{"D\xE9j\xE0.img", raw}});
  EXPECT_EQ(Walked(latin), (std::vector<Met>{{"D\xE9j\xE0.img", "NAMED"}}));
}

// A zip's name in bytes that are not UTF-8, without the zip's UTF-8 flag, is kept as its bytes,
// whatever an earlier failure left in errno: libarchive takes an ENOMEM that it finds there after
// a name it could not convert for its own, and ends the process ("No memory"). A damaged 7z's
// allocation of gigabytes, refused, leaves it so for the next archive of a batch run.
TEST_F(ArchiveImagesTest, ANameThatIsNotUtf8EndsNothingAfterAFailedAllocation) {
  const std::string raw = Disk("NAMED");
  for (const char* name : {"D\xF7sk.img", "DISK.IMA\xC3"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(name)));
    const std::string box = Packed(Path("bytes.zip"), "zip -q OUT FILES", {{name, raw}});
    errno = ENOMEM;
    EXPECT_EQ(Walked(box), (std::vector<Met>{{name, "NAMED"}}));
    errno = ENOMEM;
    EXPECT_EQ(Served(box + ":" + name), "NAMED");
    std::filesystem::remove(box);
  }
}

// An encrypted image cannot be read, and says so: zip's ZipCrypto and AES, 7z's AES, and a 7z
// whose names are encrypted too.
TEST_F(ArchiveImagesTest, AnEncryptedImageIsSaidToBe) {
  const std::vector<testing::ArchiveFile> files = {{"SECRET.IMA", Disk("SECRET")},
                                                   {"README.TXT", temp.File("r", "r")}};
  for (const char* command :
       {"zip -q -P secret OUT FILES", "7zz a -bd -bso0 -tzip -psecret -mem=AES256 OUT FILES",
        "7zz a -bd -bso0 -psecret OUT FILES"}) {
    SCOPED_TRACE(command);
    const std::string box = Packed(Path("secret.box"), command, files);
    ArchiveWalk walk;
    EXPECT_EQ(Walked(box, &walk), (std::vector<Met>{{"SECRET.IMA", "error 162: encrypted"}}));
    EXPECT_EQ(Served(box), "error 162: ");
    std::filesystem::remove(box);
  }
  const std::string hidden = Packed(Path("hidden.7z"), "7zz a -bd -bso0 -psecret -mhe=on OUT FILES", files);
  ArchiveWalk walk;
  EXPECT_TRUE(Walked(hidden, &walk).empty());
  EXPECT_EQ(walk.code, 162);
  EXPECT_EQ(walk.problem, "encrypted");
}

// A drive serves an archive's first image in natural order whatever the order the archive holds
// them in (the choice is made once for the file as it is, and again when it is replaced), and
// the image of a name; an archive that cannot be read fails every search of a scan without being
// walked again: a good archive put in its place shows at the next scan only.
TEST_F(ArchiveImagesTest, ADriveChoosesTheFirstImageOnceAndWalksAFailedArchiveOncePerScan) {
  const std::string box = Path("box.zip");
  testing::Archive(box,
                   {{"DISK10.IMA", Disk("TEN")}, {"DISK3.IMA", Disk("THREE")}, {"DISK2.IMA", Disk("TWO")}});
  const std::unique_ptr<DiskDrive> drive = OpenDriveAt(box);
  EXPECT_EQ(LabelOf(*drive), "TWO");
  EXPECT_EQ(LabelOf(*drive), "TWO");
  const std::string again = Path("again.zip");
  testing::Archive(again, {{"DISK3.IMA", Disk("THREE")}, {"DISK1.IMA", Disk("ONE")}});
  std::filesystem::rename(again, box);
  EXPECT_EQ(LabelOf(*drive), "ONE");

  const std::vector<uint8_t> good = FileBytes(box);
  WriteBytes(box, std::string(good.begin(), good.begin() + 40));  // a zip cut inside its first file
  drive->BeginScan();
  EXPECT_EQ(LabelOf(*drive), "error 162: ");
  WriteBytes(box, std::string(good.begin(), good.end()));
  std::unique_ptr<DiskListing> listing;
  SearchPath root;
  root.drive = 'A';
  root.mask = "*.*";
  EXPECT_EQ(drive->FindFirst(root, 0x37, listing), 162);
  drive->EndScan();
  drive->BeginScan();
  EXPECT_EQ(LabelOf(*drive), "ONE");
  drive->EndScan();
}

// A walk looks at 10,000 files at most, and says when there were more.
TEST_F(ArchiveImagesTest, AWalkEndsAtItsBoundAndSaysSo) {
  const std::string raw = Disk("LAST");
  for (const int files : {10000, 10001}) {
    SCOPED_TRACE(files);
    const std::string box = Path("many.zip");
    Shell(
        "python3 -c 'import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], \"w\")\n"
        "for n in range(int(sys.argv[2]) - 1): z.writestr(\"F%05d.TXT\" % n, \"\")\n"
        "z.write(sys.argv[3], \"LAST.IMA\")\n"
        "z.close()' " +
        Quoted(box) + " " + std::to_string(files) + " " + Quoted(raw));
    ArchiveWalk walk;
    const std::vector<Met> met = Walked(box, &walk);
    EXPECT_EQ(walk.bounded, files > 10000 ? ArchiveWalk::Bound::Files : ArchiveWalk::Bound::None);
    EXPECT_EQ(met.size(), files > 10000 ? 0u : 1u);
  }
}

// Without libarchive an archive cannot be read: the library is named, and why it is missing.
TEST(LibarchiveCallsTest, ALibraryThatCannotBeLoadedIsNamed) {
  EXPECT_TRUE(LibarchiveCalls().Loaded());
  const LibarchiveCalls missing("libarchive-not-here.so.13");
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.Problem(),
            "libarchive (libarchive-not-here.so.13) cannot be loaded (libarchive-not-here.so.13: cannot open "
            "shared object file: No such file or directory)");
  const LibarchiveCalls other("libz.so.1");  // a library, but not libarchive
  EXPECT_FALSE(other.Loaded());
  EXPECT_EQ(other.Problem().rfind("libarchive (libz.so.1) cannot be used (", 0), 0u) << other.Problem();
  EXPECT_NE(other.Problem().find("archive_read_new"), std::string::npos) << other.Problem();
}

}  // namespace
}  // namespace tagmora
