// Times a whole label fill inside the program: from the Enter that accepts the title to the
// next key read, when the sheet shows the label's filled marker again. The drive is a host
// folder; the screen is the program's own grid. Usage: fill_bench FOLDER [RUNS]
// Prints the times, how many names the label took, and the peak resident set size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace {

using namespace tagmora;
using Clock = std::chrono::steady_clock;

// Plays Enter (main screen), Enter (title) for each run and notes when each key is read.
class FillPlatform : public bench::BenchPlatform {
 public:
  FillPlatform(const std::string& folder, int runs) : BenchPlatform(folder), runsLeft_(runs) {}

  uint8_t WaitForKey() override {
    const Clock::time_point now = Clock::now();
    if (titleAccepted_) {
      fills.push_back(std::chrono::duration<double, std::milli>(now - acceptedAt_).count());
      markerShown.push_back(MarkerShown());
      titleAccepted_ = false;
    }
    if (inTitle_) {
      inTitle_ = false;
      titleAccepted_ = true;
      acceptedAt_ = Clock::now();
      return key::Enter;
    }
    if (runsLeft_-- == 0) throw ProgramEnd{0};
    inTitle_ = true;
    return key::Enter;
  }

  std::vector<double> fills;
  std::vector<bool> markerShown;

 private:
  // The last label of the twelve-label sheet between its pointer marks, anywhere on the grid.
  bool MarkerShown() const {
    const std::string marker = "\x10 Twelve \x11";
    std::string grid;
    for (const TextCell& cell : video_.cells) grid += static_cast<char>(cell.ch);
    return grid.find(marker) != std::string::npos;
  }

  int runsLeft_;
  bool inTitle_ = false;
  bool titleAccepted_ = false;
  Clock::time_point acceptedAt_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  FillPlatform platform(argv[1], runs);
  Program program(platform);
  const long peakBefore = bench::PeakKilobytes();
  try {
    program.Run();
  } catch (const ProgramEnd&) {
  }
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
  // The later fills may use what the first learned of the folder.
  std::printf("first fill: %.2f ms\n", platform.fills.front());
  std::printf("peak RSS: %ld KiB before the fills, %ld KiB after\n", peakBefore, bench::PeakKilobytes());
  return allMarked && names > 0 ? 0 : 1;
}
