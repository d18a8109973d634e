// Times a label scan's directory search over a large folder: Find First plus 44 Find Next,
// the most a label takes. Usage: scan_bench FOLDER [RUNS]
// FOLDER is the drive's root; the search is "A:\*.*". Prints the times and the growth of
// the peak resident set size across the runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "platform/dos/dos_search.h"
#include "platform/host/host_drive.h"

using namespace tagmora;
using bench::BenchPlatform;
using bench::PeakKilobytes;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  BenchPlatform platform(argv[1]);
  DosState dos;
  DirectorySearch search(platform, dos);

  const long peakBefore = PeakKilobytes();
  std::vector<double> milliseconds;
  int found = 0;
  for (int run = 0; run < runs; ++run) {
    SearchRecord record;
    const auto start = std::chrono::steady_clock::now();
    int code = search.FindFirst("A:\\*.*", 0x31, record);
    found = 0;
    while (code == 0) {
      ++found;
      if (found == 45) break;
      code = search.FindNext(record);
    }
    const auto stop = std::chrono::steady_clock::now();
    if (found == 0) {
      std::fprintf(stderr, "search failed with DOS error %d\n", code);
      return 1;
    }
    milliseconds.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  // The floor: one bare read of the folder's names, nothing done with them.
  double bareRead = 1e9;
  for (int run = 0; run < runs; ++run) {
    size_t names = 0;
    const auto start = std::chrono::steady_clock::now();
    static_cast<void>(HostDrive(argv[1]).ListNames("", [&](std::string_view) { ++names; }));
    const auto stop = std::chrono::steady_clock::now();
    bareRead = std::min(bareRead, std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("entries found per search: %d\n", found);
  std::printf("runs: %d  min %.1f ms  median %.1f ms  max %.1f ms\n", runs, milliseconds.front(),
              milliseconds[milliseconds.size() / 2], milliseconds.back());
  std::printf("bare read of the folder's names (one pass, min): %.1f ms\n", bareRead);
  std::printf("peak RSS: %ld KiB before the searches, %ld KiB after\n", peakBefore, PeakKilobytes());
  return 0;
}
