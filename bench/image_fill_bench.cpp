// Times label fills from a disk image inside the program, as fill_bench does for a folder,
// and counts the bytes each fill reads from the image. Usage:
//   image_fill_bench IMAGE RUNS [DIRECTORY [MASK]]
// DIRECTORY is typed into F7 first and MASK into the setup menu's DOS mask, as a user would.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "fill_platform.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/image_drive.h"
#include "platform/images/sector_source.h"
#include "shell/program.h"

using namespace tagmora;

namespace {

// Adds up the bytes read through it.
class CountingSource : public SectorSource {
 public:
  CountingSource(std::unique_ptr<SectorSource> source, uint64_t& count)
      : source_(std::move(source)), count_(count) {}
  int Read(uint64_t offset, uint8_t* into, size_t length) override {
    count_ += length;
    return source_->Read(offset, into, length);
  }

 private:
  std::unique_ptr<SectorSource> source_;
  uint64_t& count_;
};

void Type(std::deque<uint8_t>& keys, const std::string& text) {
  keys.insert(keys.end(), text.begin(), text.end());
}

void Extended(std::deque<uint8_t>& keys, uint8_t scanCode) {
  keys.push_back(0);
  keys.push_back(scanCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s IMAGE RUNS [DIRECTORY [MASK]]\n", argv[0]);
    return 2;
  }
  const std::string image = argv[1];
  const int runs = std::atoi(argv[2]);
  std::deque<uint8_t> keys;
  if (argc > 4) {
    // F6, the third item (the DOS mask), erase the line, the mask, Enter, leave the menu.
    Extended(keys, scan::F6);
    Extended(keys, scan::Down);
    Extended(keys, scan::Down);
    keys.push_back(key::Enter);
    Extended(keys, scan::CtrlEnd);
    Type(keys, argv[4]);
    keys.push_back(key::Enter);
    keys.push_back(key::Escape);
  }
  if (argc > 3) {
    Extended(keys, scan::F7);
    Type(keys, argv[3]);
    keys.push_back(key::Enter);
  }
  uint64_t bytes = 0;
  auto drive = std::make_unique<ImageDrive>([&image, &bytes](std::unique_ptr<SectorSource>& source) {
    std::unique_ptr<SectorSource> file;
    if (const int code = OpenDiskImage(image, nullptr, file); code != 0) return code;
    source = std::make_unique<CountingSource>(std::move(file), bytes);
    return 0;
  });
  bench::FillPlatform platform(std::move(drive), runs, std::move(keys));
  platform.bytesReadSoFar = [&bytes] { return bytes; };
  Program program(platform);
  const long peakBefore = bench::PeakKilobytes();
  try {
    program.Run();
  } catch (const ProgramEnd&) {
  }
  return bench::PrintFillReport(platform, program, peakBefore);
}
