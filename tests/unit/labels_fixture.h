#pragma once
// A started program whose drive A: is a temporary folder, for the label-filling tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace tagmora::testing {

class LabelsTest : public ::testing::Test {
 protected:
  LabelsTest() {
    t.platform.SetDrive('A', drive.path());
    t.StartUp();
  }

  // Runs one command loop over the scripted keys; false when the script ran out first.
  bool Loop() {
    return t.Until([&] { t.program.RunCommandLoop(); });
  }
  bool Scan() {
    return t.Until([&] { t.program.scanner.ScanDirectory(); });
  }
  // The row that shows `utf8` somewhere, or 0.
  int RowShowing(const std::string& utf8) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (t.program.screen.RowText(row).find(utf8) != std::string::npos) return row;
    }
    return 0;
  }
  std::vector<TextCell> Cells() {
    const auto& cells = t.platform.Video().cells;
    return {cells.begin(), cells.end()};
  }
  // The names of the scan result, in list order.
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    const FileList& files = t.program.files;
    for (int i = 0; i < files.count; ++i) names.push_back(files.entries[static_cast<size_t>(i)]->name);
    return names;
  }
  // The names stored in a label, up to its first blank slot.
  static std::vector<std::string> StoredNames(const LabelEntry& entry) {
    std::vector<std::string> names;
    for (const Text& name : entry.names) {
      if (name == " ") break;
      names.push_back(name);
    }
    return names;
  }

  TempDir drive;
  TestProgram t;
};

}  // namespace tagmora::testing
