#pragma once
// A fresh program on a scripted platform, in one line:
//   TestProgram t;  t.platform.Extended(scan::Down).Key(key::Escape);  t.Run();
#include <string>
#include <string_view>
#include <vector>

#include "shell/program.h"
#include "support/scripted_platform.h"

namespace tagmora::testing {

struct TestProgram {
  ScriptedPlatform platform;
  Program program{platform};

  // Runs the whole program until it ends or the script runs out. Returns the exit status,
  // or -1 when the script ran out first.
  int Run();
  // Runs only the start-up.
  void StartUp() { program.StartUp(); }
  // Runs any step of the program until the script runs out; false if it ran out.
  template <typename Step>
  bool Until(Step step) {
    try {
      step();
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }

  Screen& screen() { return program.screen; }
  const ColorScheme& colors() { return program.toolkit.Colors(); }
};

// Rows first..last of the screen as UTF-8 text, one string per row, columns left..right.
std::vector<std::string> ScreenRows(const Screen& screen, int first, int last, int left = 1, int right = 80);
// The text of one row between two columns (inclusive), UTF-8.
std::string ScreenText(const Screen& screen, int row, int left, int right);
// Whether any row of the screen shows `utf8`.
bool ScreenShows(const Screen& screen, std::string_view utf8);

}  // namespace tagmora::testing
