// Flux images read front to back, as an archive's file is: each track decoded as it goes by. The
// independent tool's fixtures list as their raw images when read so, in pieces of any size; a
// stream set's files met in any order are one disk; a file that would need reading back is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fat/disk_image.h"
#include "platform/fat/fat_search.h"
#include "platform/image_forms.h"
#include "platform/images/flux/streamed_flux.h"
#include "support/flux_files.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::FileBytes;
using testing::FluxFixture;
using testing::TempDir;

// A file's bytes handed out in pieces of `piece` bytes at most, as an unpacking library does.
class Pieces : public ForwardBytes {
 public:
  Pieces(std::vector<uint8_t> bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  int Read(uint8_t* into, size_t most, size_t& got) override {
    got = std::min({most, piece_, bytes_.size() - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), got, into);
    at_ += got;
    read_ += got;
    return 0;
  }
  size_t read_ = 0;

 private:
  std::vector<uint8_t> bytes_;
  size_t piece_;
  size_t at_ = 0;
};

std::vector<std::string> RootOf(std::unique_ptr<SectorSource> disk, int& code) {
  const std::shared_ptr<SectorSource> source(std::move(disk));
  SearchPath path;
  path.drive = 'A';
  path.mask = "*.*";
  std::vector<std::string> names;
  std::unique_ptr<DiskListing> listing;
  if ((code = FindFirstOnFat(source, path, 0x37, listing)) != 0) return names;
  SearchRecord record;
  while ((code = listing->Next(record)) == 0)
    names.push_back(record.name + " " + std::to_string(record.size));
  if (code == kNoMoreFiles) code = 0;
  return names;
}

std::vector<std::string> RootAt(const std::string& path) {
  std::unique_ptr<SectorSource> disk;
  EXPECT_EQ(OpenDiskImage(path, nullptr, disk), 0);
  int code = 0;
  std::vector<std::string> names = RootOf(std::move(disk), code);
  EXPECT_EQ(code, 0);
  return names;
}

const ImageForm& FormOf(const std::vector<uint8_t>& bytes) {
  for (const ImageForm& form : ImageForms()) {
    if (form.knownBy != nullptr && form.knownBy(std::span<const uint8_t>(bytes).first(512))) return form;
  }
  return ImageForms().front();
}

TEST(FluxStreamedTest, EachFixtureReadFrontToBackListsAsItsRawImage) {
  TempDir temp;
  struct Case {
    const char* image;
    const char* raw;
    size_t piece;
  };
  for (const Case& c : {Case{"hd144.scp", "hd144.img", 65536}, Case{"dd360-360rpm.scp", "dd360.img", 1000},
                        Case{"hd144-v3.hfe", "hd144.img", 4096}, Case{"dd720.hfe", "dd720.img", 333}}) {
    SCOPED_TRACE(c.image);
    const std::vector<uint8_t> bytes = FileBytes(FluxFixture(temp, c.image));
    for (const uint64_t size : {uint64_t{bytes.size()}, UINT64_MAX}) {
      Pieces pieces(bytes, c.piece);
      std::unique_ptr<SectorSource> disk;
      ASSERT_EQ(DecodeStreamedImage(FormOf(bytes), pieces, size, disk), 0);
      int code = -1;
      EXPECT_EQ(RootOf(std::move(disk), code), RootAt(FluxFixture(temp, c.raw)));
      EXPECT_EQ(code, 0);
    }
  }
}

TEST(FluxStreamedTest, AStreamSetsFilesMetInAnyOrderAreOneDisk) {
  TempDir temp;
  const std::string first = testing::KryoFluxFixtureSet(temp);
  const std::string folder = std::filesystem::path(first).parent_path();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  StreamedSets sets;
  EXPECT_FALSE(sets.Add("notes.txt", FileBytes(first)));
  for (const std::string& name : names) EXPECT_TRUE(sets.Add("box/" + name, FileBytes(folder + "/" + name)));
  std::vector<StreamedSets::Set> found = sets.Finish();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "box/track00.0.raw");
  ASSERT_EQ(found[0].code, 0);
  int code = -1;
  EXPECT_EQ(RootOf(std::move(found[0].disk), code), RootAt(FluxFixture(temp, "hd144.img")));
  EXPECT_EQ(code, 0);
}

TEST(FluxStreamedTest, AFileThatWouldBeReadBackIsDamaged) {
  TempDir temp;
  // The first two tracks' revolutions, their data offsets swapped: the second lies before the first.
  const std::string scp = testing::ScpFirstTracks(FluxFixture(temp, "hd144.scp"), temp.path() + "/t.scp", 2);
  std::vector<uint8_t> bytes = FileBytes(scp);
  const size_t track = bytes[16] | bytes[17] << 8 | bytes[18] << 16 | size_t{bytes[19]} << 24;
  for (int n = 0; n < 4; ++n) std::swap(bytes[track + 4 + 8 + n], bytes[track + 4 + 12 + 8 + n]);
  Pieces pieces(bytes, 4096);
  std::unique_ptr<SectorSource> disk;
  EXPECT_EQ(DecodeStreamedImage(FormOf(bytes), pieces, bytes.size(), disk), kGeneralFailure);
  // Cut short: damaged wherever the cut lies.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 200000);
  Pieces short_(cut, 4096);
  EXPECT_EQ(DecodeStreamedImage(FormOf(cut), short_, UINT64_MAX, disk), kGeneralFailure);
}

}  // namespace
}  // namespace tagmora
