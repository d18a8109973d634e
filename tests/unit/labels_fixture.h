#pragma once
// A started program whose drive A: is a temporary folder, for the label-filling tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/cp437.h"
#include "support/fat_tools.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace tagmora::testing {

// A started program of its own whose drive A: is a temporary folder of its own, for a case of
// a table.
struct ProgramOnFolder {
  ProgramOnFolder() {
    t.platform.SetDrive('A', drive.path());
    t.StartUp();
  }
  TempDir drive;
  TestProgram t;
};

// Ways a drive's scan fails, done to the drive of `on`.
inline void RemoveDriveFolder(ProgramOnFolder& on) {
  std::filesystem::remove_all(on.drive.path());
}
// Drive A: becomes an image of 40 files whose root directory is cut short after 32 entries.
inline void UseImageCutInsideRoot(ProgramOnFolder& on) {
  const std::string image = on.drive.path() + "/disk.img";
  MakeImageCutInsideRoot(image, 40, 32);
  on.t.platform.SetDrive('A', image);
}
// Drive A: becomes an image whose subdirectory SUB has a looping chain, and the scans read SUB.
inline void UseLoopingSubdirectory(ProgramOnFolder& on) {
  const std::string image = on.drive.path() + "/disk.img";
  MakeImageWithLoopingSubdirectory(image);
  on.t.platform.SetDrive('A', image);
  on.t.program.settings.directoryPath = "SUB";
}

// A way a drive's scan fails, with the message it shows on drive A:.
struct FailingDrive {
  const char* what;
  void (*damage)(ProgramOnFolder& on);
  const char* message;
};
inline constexpr FailingDrive kDriveFolderRemoved{"drive folder removed", RemoveDriveFolder,
                                                  "A:\\Drive NOT Ready!   Please insert a disk."};
inline constexpr FailingDrive kImageCutInsideRoot{"image cut short inside its root directory",
                                                  UseImageCutInsideRoot, "A:\\Drive Disk Sector Not Found!"};
inline constexpr FailingDrive kLoopingSubdirectory{"a subdirectory whose chain loops", UseLoopingSubdirectory,
                                                   "General Error Reading Disk in Drive A:\\!"};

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
