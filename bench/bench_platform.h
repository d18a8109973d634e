#pragma once
// A machine for benchmarks: drive A: is a host path (a folder or a disk image) or a drive the
// benchmark builds, everything else stays idle and silent.
// Subclasses decide what the keyboard gives.
#include <sys/resource.h>

#include <memory>
#include <string>

#include "platform/disk_drive.h"
#include "platform/host/host_file_store.h"
#include "platform/platform.h"

namespace tagmora::bench {

class BenchPlatform : public Platform {
 public:
  explicit BenchPlatform(const std::string& hostPath) : drive_(OpenDriveAt(hostPath)) {}
  explicit BenchPlatform(std::unique_ptr<DiskDrive> drive) : drive_(std::move(drive)) {}
  uint8_t WaitForKey() override { return 27; }
  bool KeyWaiting() override { return false; }
  uint8_t PollKey() override { return 255; }
  void ToneOn(int) override {}
  void ToneOff() override {}
  void Pause(int) override {}
  void Bell() override {}
  DosTime SystemTime() override { return {}; }
  int64_t SteadyMs() override { return 0; }
  uint16_t EquipmentList() override { return 1; }
  DisplayInfo Display() override { return {}; }
  VideoMemory& Video() override { return video_; }
  int PrinterBeginRun(const PrintJob&) override { return 0; }
  int PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int) override {
    accepted = bytes.size();
    return 0;
  }
  int PrinterEndRun(bool) override { return 0; }
  void PrinterNotePage(const PageNote&) override {}
  uint8_t PrinterStatus() override { return 0xD8; }
  std::string PrinterDescription() override { return "bench"; }
  DiskDrive* DriveFor(char letter) override { return letter == 'A' ? drive_.get() : nullptr; }
  FileStore& Files() override { return files_; }

 protected:
  std::unique_ptr<DiskDrive> drive_;
  VideoMemory video_;
  // No settings file is found here, so the defaults are in force.
  HostFileStore files_{"/nonexistent-tagmora-bench"};
};

// The peak resident set size of this process so far.
inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace tagmora::bench
