// Decodes the whole disk of a flux or bitcell image, every sector of its volume read as the FAT
// reader reads them, and reports the flux transitions decoded a second against the file's size,
// and the process's peak memory. Usage: flux_decode_bench IMAGE RUNS
// (IMAGE: an SCP or HFE file, or a KryoFlux stream set's first file).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fat/fat_volume.h"
#include "platform/images/disk_file.h"
#include "platform/images/flux/flux_disk.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/image_formats.h"

using namespace tagmora;

namespace {

std::unique_ptr<FluxDisk> Open(const std::string& path, uint64_t& size) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0) return nullptr;
  size = file->Size();
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(size, kFormBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return nullptr;
  const ImageForm& form = FormOfImage(start);
  std::unique_ptr<TrackFile> tracks;
  if (form.kind != ImageKind::Flux ||
      form.openTracks(std::make_unique<DiskFileBytes>(std::move(file)), path, tracks) != 0)
    return nullptr;
  return std::make_unique<FluxDisk>(std::move(tracks));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s IMAGE RUNS\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int runs = std::atoi(argv[2]);
  std::vector<double> seconds;
  size_t transitions = 0;
  uint64_t size = 0, volume = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<FluxDisk> disk = Open(path, size);
    FatGeometry geometry;
    if (disk == nullptr || ReadFatGeometry(*disk, geometry) != 0) {
      std::fprintf(stderr, "%s: not a flux image of a FAT disk\n", path.c_str());
      return 1;
    }
    volume = geometry.volumeBytes;
    std::vector<uint8_t> track(18 * 512);
    for (uint64_t at = 0; at < volume; at += track.size()) {
      const size_t length = static_cast<size_t>(std::min<uint64_t>(track.size(), volume - at));
      if (const int code = disk->Read(at, track.data(), length); code != 0) {
        std::fprintf(stderr, "%s: DOS error %d at byte %llu\n", path.c_str(), code,
                     static_cast<unsigned long long>(at));
        return 1;
      }
    }
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    transitions = disk->Transitions();
  }
  // A stream set is its folder's stream files.
  if (path.ends_with(".raw")) {
    size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
      size += entry.file_size();
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%s: the whole disk (%llu bytes) in %.1f ms (median of %d): %zu flux transitions decoded, "
      "%.1f M transitions/s; the file %.1f MB, %.1f MB/s of it; peak memory %ld KiB\n",
      path.c_str(), static_cast<unsigned long long>(volume), median * 1000, runs, transitions,
      static_cast<double>(transitions) / median / 1e6, static_cast<double>(size) / 1e6,
      static_cast<double>(size) / median / 1e6, usage.ru_maxrss);
  return 0;
}
