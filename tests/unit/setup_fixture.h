#pragma once
// A started program with drives A: and B: in temporary folders, for the Setup tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace tagmora::testing {

class SetupTest : public ::testing::Test {
 protected:
  explicit SetupTest(int floppyDrives = 1) : floppyDrives_(floppyDrives) { Restart(); }

  // A fresh program on the same drives, started up.
  void Restart() {
    program_ = std::make_unique<TestProgram>();
    t().platform.floppyDrives = floppyDrives_;
    t().platform.SetDrive('A', driveA.path());
    if (floppyDrives_ > 1) t().platform.SetDrive('B', driveB.path());
    t().StartUp();
  }
  TestProgram& t() { return *program_; }

  // Runs a step over the scripted keys; true when it is still waiting for a key.
  template <typename Step>
  bool Waiting(Step step) {
    return !t().Until(step);
  }
  bool Menu() {
    return Waiting([&] { t().program.setup.SetupParametersMenu(); });
  }
  bool Margins(DiskSize size) {
    return Waiting([&] { t().program.margins.EditMargins(size); });
  }
  ScriptedPlatform& keys() { return t().platform; }
  Settings& settings() { return t().program.settings; }
  const ColorScheme& colors() { return t().colors(); }
  const TextCell& Cell(int row, int col) { return t().screen().Cell(row, col); }
  std::string Text(int row, int left, int right) { return ScreenText(t().screen(), row, left, right); }
  std::vector<TextCell> Cells() {
    const auto& cells = t().platform.Video().cells;
    return {cells.begin(), cells.end()};
  }
  // Marks every cell so that a restore that misses one shows.
  void PaintScreen() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        t().screen().WriteAt(row, col, static_cast<uint16_t>((row * 3 + col) % 0x7F),
                             std::string(1, static_cast<char>('a' + (row * 7 + col) % 26)));
      }
    }
  }
  // Keeps rows 10 to 15 as every two-second pause shows them, in noticeAtPause.
  void WatchNotices() {
    t().platform.onPause = [this](int milliseconds) {
      if (milliseconds != 2000) return;
      for (int row = 10; row <= 15; ++row) noticeAtPause += t().screen().RowText(row) + "\n";
    };
  }
  int Pauses(int milliseconds) {
    int n = 0;
    for (const SoundEvent& e : t().platform.sounds)
      n += e.kind == SoundEvent::Pause && e.value == milliseconds;
    return n;
  }

  TempDir driveA;
  TempDir driveB;
  std::string noticeAtPause;

 private:
  int floppyDrives_;
  std::unique_ptr<TestProgram> program_;
};

}  // namespace tagmora::testing
