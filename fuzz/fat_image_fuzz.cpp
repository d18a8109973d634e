// fuzz-seconds: 60
// The FAT image reader over any bytes: the boot sector, the FAT, the directories, the label.
// Input: a 32-bit little-endian disk size, then the disk's first bytes; the rest of the disk up
// to that size reads as zeros (so a seed of a few sectors stands for a whole diskette), and
// nothing past it reads at all. Every directory found is listed, a few levels down.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fat/fat_search.h"
#include "zero_padded_source.h"

namespace {

using namespace tagmora;
using tagmora::fuzzing::ZeroPaddedSource;

constexpr uint64_t kLargestDisk = 34ull * 1024 * 1024;
constexpr int kDeepest = 4;
constexpr int kMostEntries = 4000;

struct Walk {
  const uint8_t* bytes;
  size_t size;
  uint64_t diskSize;
  int entries = 0;

  void List(SearchPath& path, uint8_t attributes) {
    std::unique_ptr<DiskListing> listing;
    if (FindFirstOnFat(std::make_unique<ZeroPaddedSource>(bytes, size, diskSize), path, attributes,
                       listing) != 0) {
      return;
    }
    std::vector<Text> subdirectories;
    SearchRecord record;
    while (entries < kMostEntries && listing->Next(record) == 0) {
      ++entries;
      for (const char c : record.name) {
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) __builtin_trap();  // a raw control byte
      }
      if (record.name.size() > 12) __builtin_trap();
      if ((record.attribute & kAttrDirectory) != 0 && record.name != "." && record.name != "..") {
        subdirectories.push_back(record.name);
      }
    }
    if (static_cast<int>(path.directories.size()) == kDeepest) return;
    for (const Text& name : subdirectories) {
      path.directories.push_back(name);
      List(path, attributes);
      path.directories.pop_back();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t declared = 0;
  std::memcpy(&declared, data, 4);
  Walk walk{data + 4, size - 4, std::min<uint64_t>(declared, kLargestDisk)};
  ZeroPaddedSource source(walk.bytes, walk.size, walk.diskSize);
  VolumeInfo volume;
  if (ReadFatVolume(source, volume) == 0 && volume.label.size() > 11) __builtin_trap();
  SearchPath path;
  path.drive = 'A';
  path.mask = "*.*";
  walk.List(path, 0x37);
  path.mask = "?A*.C*";
  walk.List(path, kAttrVolume);
  return 0;
}
