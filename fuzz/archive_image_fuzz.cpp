// fuzz-seconds: 30
// An archive or compressed stream of any bytes as a disk: libarchive, zlib for gzip, and the
// program's one walk through it (the images picked by their content and names, each unpacked
// within the largest image's bytes, a gzip member held to its trailer), then the FAT reader over
// every image the walk hands over, and the drive's choice of its first image and of one by name.
// The bytes are a file in memory (memfd), opened by its path as a drive's file is. Whatever the
// drive reads as a disk, the outputs' check of a file's content must take for one.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/fat_search.h"

// A damaged archive's header can ask libarchive for more memory than any machine maps (terabytes),
// or for a few gigabytes it then fills (a 7z header's counts: calloc of 2.9 GB); the system's
// malloc refuses the first and lends the second untouched pages, and libarchive gives up on the
// archive either way, as the program's runs show (0.00 s, 7 MB). The fuzzer would end the run at
// the asking instead (its malloc limit is its RSS limit, 2 GB, and it looks at an allocation made,
// which returning null does not stop): here an allocation of more than 1 GB is refused before it is
// made, as the system refuses a larger one, so what libarchive then does with the refusal is what
// is tried. errno is left as each input leaves it for the next, as one archive's walk leaves it for
// the next archive's in a batch run.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tagmora;
  const int fd = memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::vector<std::string> names;
  const ArchiveWalk walk = WalkImagesIn(path, {}, [&names](const ArchivedImage& image) {
    names.push_back(image.name);
    VolumeInfo volume;
    static_cast<void>(image.drive.Volume(volume));
    SearchPath root;
    root.drive = 'A';
    root.mask = "*.*";
    std::unique_ptr<DiskListing> listing;
    if (image.drive.FindFirst(root, 0x37, listing) == 0) {
      SearchRecord record;
      for (int n = 0; n < 1000 && listing->Next(record) == 0; ++n) {
      }
    }
    return true;
  });
  if (walk.images != names.size() || names.size() > kMostArchiveFiles) __builtin_trap();
  // What holds images, and what the drive reads as a FAT volume, is never an output's file.
  const bool disk = ReadsAsDisk(path);
  if (walk.archive && walk.images > 0 && !disk) __builtin_trap();
  std::unique_ptr<SectorSource> source;
  if (OpenDiskImage(path, nullptr, source) == 0) {
    VolumeInfo volume;
    if (ReadFatVolume(*source, volume) == 0 && !disk) __builtin_trap();
  }
  // The last image by its name (in a damaged archive, passing over a file, as a look by name
  // does, may lose the way where reading it did not: it need not be found).
  if (!names.empty()) static_cast<void>(OpenDiskImage(path, &names.back(), source));
  // The start's look for an image that is not there, and at the first one's words.
  bool missing = false;
  static_cast<void>(ArchivedImageProblem(path + ":NOT/THERE.IMA", missing));
  if (!names.empty()) static_cast<void>(ArchivedImageProblem(path + ":" + names.front(), missing));
  close(fd);
  return 0;
}
