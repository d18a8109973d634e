// fuzz-seconds: 30
// An archive or compressed stream of any bytes as a disk: libarchive and the program's reading
// of it (the images picked by their content and names, one unpacked within the largest image's
// bytes, a gzip stream held to its trailer), then the FAT reader over what comes out. The bytes
// are a file in memory (memfd), opened by its path as a drive's file is. Whatever the drive reads
// as a disk, the outputs' check of a file's content must take for one.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/dos/natural_order.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/fat_search.h"

// A damaged archive's header can ask libarchive for more memory than any machine maps (terabytes);
// the system's malloc refuses that and libarchive gives up on the archive, as the program's runs
// show. The sanitizer would end the run at the asking instead: here malloc answers as the
// system does, so what libarchive then does with the refusal is what is tried.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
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
  std::vector<ArchivedImage> images;
  if (ListImagesInArchive(path, images) == 0) {
    for (size_t i = 1; i < images.size(); ++i) {
      if (NaturalLess(images[i].name, images[i - 1].name)) __builtin_trap();  // in natural order
    }
  }
  // What holds images, and what the drive reads as a FAT volume, is never an output's file.
  const bool disk = ReadsAsDisk(path);
  if (!images.empty() && !disk) __builtin_trap();
  std::unique_ptr<SectorSource> source;
  if (OpenDiskImage(path, nullptr, source) == 0) {
    VolumeInfo volume;
    if (ReadFatVolume(*source, volume) == 0 && !disk) __builtin_trap();
  }
  close(fd);
  return 0;
}
