// Times whole print runs inside the program: a full page of labels, every one with 45 names,
// printed through the real printer sinks to three destinations: a print file, a FIFO read by
// cat, and a pty whose other side cat reads. Measured from the Enter that answers the ready
// notice to the next key read on the main screen; counted per page: write(2) calls of the sink
// and key polls of the printer writer.
// Usage: print_bench WORK_DIR [RUNS]
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "platform/keys.h"
#include "platform/sinks/device_sink.h"
#include "platform/sinks/file_sink.h"
#include "print/label_renderer.h"
#include "shell/program.h"

namespace {

using namespace tagmora;
using Clock = std::chrono::steady_clock;

// Plays F3 and Enter for each run; the printer is a real sink and the clocks are real, so the
// writer's timing and key polling run as they do in the program.
class PrintPlatform : public bench::BenchPlatform {
 public:
  PrintPlatform(PrinterSink& sink, int runs) : BenchPlatform("/"), sink_(sink), runsLeft_(runs) {}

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
  uint8_t PollKey() override {
    ++keyPolls;
    return key::NoKey;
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
  int64_t SteadyMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  }

  int PrinterBeginRun(const PrintJob& job) override { return sink_.BeginRun(job); }
  int PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override {
    bytesWritten += bytes.size();
    return sink_.Write(bytes, accepted, waitMs);
  }
  int PrinterEndRun(bool cancelled) override { return sink_.EndRun(cancelled); }
  uint8_t PrinterStatus() override { return sink_.Status(); }

  std::vector<double> runs;
  std::vector<bool> restored;
  size_t keyPolls = 0;
  size_t bytesWritten = 0;  // offered, counting offers again

 private:
  PrinterSink& sink_;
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

// A slow printer: reads 512 bytes of fd `input` every 5 ms until it is killed.
pid_t StartSlowReader(int input) {
  const pid_t pid = fork();
  if (pid == 0) {
    char buffer[512];
    for (;;) {
      if (read(input, buffer, sizeof buffer) < 0) _exit(1);
      usleep(5000);
    }
  }
  return pid;
}

// cat reading fd `input` into /dev/null until it is killed.
pid_t StartCat(int input) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void StopReader(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Prints the runs to one destination; false when a run failed or left the screen changed.
template <typename Sink>
bool Bench(const char* name, Sink& sink, int runCount) {
  PrintPlatform platform(sink, runCount);
  Program program(platform);
  program.StartUp();
  FillEveryLabel(program);
  try {
    program.RunCommandLoop();
  } catch (const ProgramEnd&) {
  }
  if (platform.runs.empty()) {
    std::fprintf(stderr, "%s: no print run was timed\n", name);
    return false;
  }
  const double pages = static_cast<double>(platform.runs.size());
  const double bytesPerPage = static_cast<double>(RenderPage(program.page, program.settings).stream.Size());
  const double writesPerPage = static_cast<double>(sink.WriteCalls()) / pages;
  const double pollsPerPage = static_cast<double>(platform.keyPolls) / pages;
  std::vector<double> ms = platform.runs;
  std::sort(ms.begin(), ms.end());
  double totalMs = 0;
  for (double m : ms) totalMs += m;
  const bool allRestored =
      std::all_of(platform.restored.begin(), platform.restored.end(), [](bool b) { return b; });
  std::printf("== %s: %zu runs, %d labels with 45 names, %.0f bytes per page ==\n", name, ms.size(),
              PositionCount(program.settings.diskSize), bytesPerPage);
  std::printf("  write(2) calls per page: %.1f  (%.0f bytes per write; bytes offered per page %.0f)\n",
              writesPerPage, bytesPerPage / writesPerPage,
              static_cast<double>(platform.bytesWritten) / pages);
  // The first look at the keyboard is at the page's start; the ones after it come by time.
  const double later = static_cast<double>(platform.keyPolls) - pages;
  std::printf("  key polls per page: %.1f over %.2f ms of printing  (after the first: %.2f per 5 ms)\n",
              pollsPerPage, totalMs / pages, later / (totalMs / 5.0));
  std::printf("  Enter to main screen: min %.2f ms  median %.2f ms  max %.2f ms\n", ms.front(),
              ms[ms.size() / 2], ms.back());
  std::printf("  screen restored after every run: %s  print cancelled: %s\n", allRestored ? "yes" : "NO",
              program.flags.printCancelled ? "YES" : "no");
  return allRestored && !program.flags.printCancelled;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORK_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string work = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  bool ok = true;

  FileSink file(work + "/LPT1.PCL");
  ok &= Bench("print file", file, runs);

  // The FIFO's reader holds it open for writing too, so it never sees an end between runs.
  const std::string fifo = work + "/printer.fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) return 1;
  const int fifoEnd = open(fifo.c_str(), O_RDWR);
  const pid_t fifoCat = StartCat(fifoEnd);
  close(fifoEnd);
  DeviceSink fifoSink(fifo);
  ok &= Bench("FIFO read by cat", fifoSink, runs);
  StopReader(fifoCat);

  // A slow printer behind a one-page pipe: the writes wait for room, the keyboard is looked at by time.
  const std::string slowFifo = work + "/slow.fifo";
  if (mkfifo(slowFifo.c_str(), 0600) != 0) return 1;
  const int slowEnd = open(slowFifo.c_str(), O_RDWR);
  fcntl(slowEnd, F_SETPIPE_SZ, 4096);
  const pid_t slowReader = StartSlowReader(slowEnd);
  close(slowEnd);
  DeviceSink slowSink(slowFifo);
  ok &= Bench("FIFO read 512 bytes every 5 ms", slowSink, std::min(runs, 3));
  StopReader(slowReader);

  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 1;
  const pid_t ptyCat = StartCat(master);
  DeviceSink ptySink(ttyname(slave));
  ok &= Bench("pty read by cat", ptySink, runs);
  StopReader(ptyCat);
  close(slave);
  close(master);
  return ok ? 0 : 1;
}
