#pragma once
// A machine that fills the last label of the sheet again and again: it types some keys first
// (a directory change, a mask), then Enter (main screen) and Enter (title) for each run, and
// notes how long each fill takes from the Enter that accepts the title to the next key read,
// when the sheet shows the filled marker again.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace tagmora::bench {

class FillPlatform : public BenchPlatform {
 public:
  using Clock = std::chrono::steady_clock;

  FillPlatform(std::unique_ptr<DiskDrive> drive, int runs, std::deque<uint8_t> firstKeys = {})
      : BenchPlatform(std::move(drive)), runsLeft_(runs), firstKeys_(std::move(firstKeys)) {}

  uint8_t WaitForKey() override {
    const Clock::time_point now = Clock::now();
    if (titleAccepted_) {
      fills.push_back(std::chrono::duration<double, std::milli>(now - acceptedAt_).count());
      markerShown.push_back(MarkerShown());
      if (bytesReadSoFar) bytesRead.push_back(bytesReadSoFar() - bytesAtAccept_);
      titleAccepted_ = false;
    }
    if (!firstKeys_.empty()) {
      const uint8_t key = firstKeys_.front();
      firstKeys_.pop_front();
      return key;
    }
    if (inTitle_) {
      inTitle_ = false;
      titleAccepted_ = true;
      if (bytesReadSoFar) bytesAtAccept_ = bytesReadSoFar();
      acceptedAt_ = Clock::now();
      return key::Enter;
    }
    if (runsLeft_-- == 0) throw ProgramEnd{0};
    inTitle_ = true;
    return key::Enter;
  }

  std::vector<double> fills;
  std::vector<bool> markerShown;
  // When set: what the drive has read so far, and what each fill read.
  std::function<uint64_t()> bytesReadSoFar;
  std::vector<uint64_t> bytesRead;

 private:
  // The last label of the twelve-label sheet between its pointer marks, anywhere on the grid.
  bool MarkerShown() const {
    const std::string marker = "\x10 Twelve \x11";
    std::string grid;
    for (const TextCell& cell : video_.cells) grid += static_cast<char>(cell.ch);
    return grid.find(marker) != std::string::npos;
  }

  int runsLeft_;
  std::deque<uint8_t> firstKeys_;
  bool inTitle_ = false;
  bool titleAccepted_ = false;
  uint64_t bytesAtAccept_ = 0;
  Clock::time_point acceptedAt_;
};

// Prints the fill times, the names the label took, the bytes each fill read (when counted) and
// the peak resident set size; returns the exit status: 1 when a fill left no marker or no names.
inline int PrintFillReport(const FillPlatform& platform, const Program& program, long peakBefore) {
  if (platform.fills.empty()) {
    std::fprintf(stderr, "no fill was timed\n");
    return 1;
  }
  const bool allMarked =
      std::all_of(platform.markerShown.begin(), platform.markerShown.end(), [](bool b) { return b; });
  int names = 0;
  for (const Text& name : program.page.entries[11].names) names += name != " " ? 1 : 0;
  std::vector<double> ms = platform.fills;
  std::sort(ms.begin(), ms.end());
  std::printf("fills: %zu  names in the label: %d  marker on screen after every fill: %s\n", ms.size(), names,
              allMarked ? "yes" : "NO");
  std::printf("Enter to marker: min %.2f ms  median %.2f ms  max %.2f ms\n", ms.front(), ms[ms.size() / 2],
              ms.back());
  // The later fills may use what the first learned of the drive.
  std::printf("first fill: %.2f ms\n", platform.fills.front());
  if (!platform.bytesRead.empty()) {
    const auto [least, most] = std::minmax_element(platform.bytesRead.begin(), platform.bytesRead.end());
    std::printf("bytes read from the disk per fill: min %llu  max %llu\n",
                static_cast<unsigned long long>(*least), static_cast<unsigned long long>(*most));
  }
  std::printf("peak RSS: %ld KiB before the fills, %ld KiB after\n", peakBefore, PeakKilobytes());
  return allMarked && names > 0 ? 0 : 1;
}

}  // namespace tagmora::bench
