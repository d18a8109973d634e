// Times a whole label fill inside the program: from the Enter that accepts the title to the
// next key read, when the sheet shows the label's filled marker again. The drive is a host
// folder; the screen is the program's own grid. Usage: fill_bench FOLDER [RUNS]
// Prints the times, how many names the label took, and the peak resident set size.
#include <cstdio>
#include <cstdlib>

#include "fill_platform.h"
#include "shell/program.h"

using namespace tagmora;
using bench::FillPlatform;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  FillPlatform platform(OpenDriveAt(argv[1]), runs);
  Program program(platform);
  const long peakBefore = bench::PeakKilobytes();
  try {
    program.Run();
  } catch (const ProgramEnd&) {
  }
  return bench::PrintFillReport(platform, program, peakBefore);
}
