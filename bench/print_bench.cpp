// Times a whole print run inside the program: a full page of labels, every one with 45 names,
// printed to a print file through the real printer device, one write per byte. Measured from
// the Enter that answers the ready notice to the next key read on the main screen.
// Usage: print_bench PRINT_FILE [RUNS]
// Prints the bytes of one page, the times, and whether the screen was restored every time.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "platform/keys.h"
#include "platform/printer_device.h"
#include "shell/program.h"

namespace {

using namespace tagmora;
using Clock = std::chrono::steady_clock;

// Plays F3 and Enter for each run; the printer is a real print file and the clock the real
// time of day, so the channel's timing runs as it does in the program.
class PrintPlatform : public bench::BenchPlatform {
 public:
  PrintPlatform(const std::string& printFile, int runs)
      : BenchPlatform("/"), printer_(printFile), runsLeft_(runs) {}

  uint8_t WaitForKey() override {
    if (printing_) {
      printing_ = false;
      runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - enterAt_).count());
      restored.push_back(video_.cells == beforeRun_);
    }
    switch (step_++ % 3) {
      case 0:
        if (runsLeft_-- == 0) throw ProgramEnd{0};
        beforeRun_ = video_.cells;
        return key::Extended;
      case 1: return scan::F3;
      default:
        printing_ = true;
        enterAt_ = Clock::now();
        return key::Enter;
    }
  }

  DosTime SystemTime() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
            static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(hundredths)};
  }

  uint8_t PrinterStatus() override { return printer_.Status(); }
  int PrinterWrite(uint8_t byte) override { return printer_.Write(byte); }

  std::vector<double> runs;
  std::vector<bool> restored;

 private:
  PrinterDevice printer_;
  int runsLeft_;
  int step_ = 0;
  bool printing_ = false;
  Clock::time_point enterAt_;
  decltype(VideoMemory::cells) beforeRun_{};
};

void FillEveryLabel(Program& program) {
  for (int label = 0; label < PositionCount(program.settings.diskSize); ++label) {
    FileList list;
    for (int i = 0; i < kMaxScanEntries; ++i) {
      auto entry = std::make_unique<FileEntry>();
      char name[24];  // room for any int, so the compiler sees no truncation
      std::snprintf(name, sizeof name, "FILE%04d.TXT", label * 100 + i);
      entry->name = name;
      entry->attribute = i % 9 == 0 ? 0x10 : 0x20;
      list.entries[static_cast<size_t>(list.count++)] = std::move(entry);
    }
    program.page.currentIndex = static_cast<int8_t>(label);
    program.page.StoreScanResult("LABEL " + std::to_string(label + 1) + " OF A FULL PAGE", "", 0xC4, list);
  }
}

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PRINT_FILE [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string printFile = argv[1];
  const int runCount = argc > 2 ? std::atoi(argv[2]) : 20;
  PrintPlatform platform(printFile, runCount);
  Program program(platform);
  program.StartUp();
  FillEveryLabel(program);
  try {
    program.RunCommandLoop();
  } catch (const ProgramEnd&) {
  }
  if (platform.runs.empty()) {
    std::fprintf(stderr, "no print run was timed\n");
    return 1;
  }
  const long total = FileSize(printFile);
  const long perPage = total / static_cast<long>(platform.runs.size());
  const bool allRestored =
      std::all_of(platform.restored.begin(), platform.restored.end(), [](bool b) { return b; });
  std::vector<double> ms = platform.runs;
  std::sort(ms.begin(), ms.end());
  std::printf("print runs: %zu  labels: %d with 45 names each  bytes per page: %ld  (file: %ld bytes)\n",
              ms.size(), PositionCount(program.settings.diskSize), perPage, total);
  std::printf(
      "Enter to main screen: min %.2f ms  median %.2f ms  max %.2f ms  (%.2f us per byte at the median)\n",
      ms.front(), ms[ms.size() / 2], ms.back(), ms[ms.size() / 2] * 1000.0 / static_cast<double>(perPage));
  std::printf("screen restored after every run: %s  print cancelled: %s\n", allRestored ? "yes" : "NO",
              program.flags.printCancelled ? "YES" : "no");
  return allRestored && !program.flags.printCancelled && perPage > 0 ? 0 : 1;
}
