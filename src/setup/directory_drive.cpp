#include "setup/directory_drive.h"

#include "platform/cp437.h"
#include "setup/timed_notice.h"

namespace tagmora {
namespace {

constexpr int kSaveRow = 9, kSaveCol = 17, kSaveRows = 10, kSaveCols = 58;
constexpr int kPathWidth = 36;

}  // namespace

DirectoryDrive::DirectoryDrive(const UiContext& ui, Settings& settings, ScreenSave& dialogSave)
    : platform_(ui.platform),
      screen_(ui.screen),
      toolkit_(ui.toolkit),
      flags_(ui.flags),
      settings_(settings),
      editor_(ui.editor),
      dialogSave_(dialogSave) {}

void DirectoryDrive::ChangeDirectory() {
  const ColorScheme& colors = toolkit_.Colors();
  flags_.pathEditActive = true;
  screen_.SetCursorVisibility(kCursorVisible);
  screen_.SetCursorShape(screen_.State().normalCursorShape);

  screen_.SaveRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, dialogSave_);
  toolkit_.DrawWindow(9, 17, 9, 48, colors.dialogFrame, colors.dialogFrame);
  screen_.WriteCentered(9, 17, 65, colors.dialogFrame, Cp437(" ► Change Directory ◄ "));
  screen_.WriteCentered(11, 17, 65, colors.dialogText, Cp437("Enter directory path and press  ◄──┘ "));
  toolkit_.DrawFrame(13, 19, 3, 44, colors.dialogFrame, kSingleFrame);
  screen_.FillRect(14, 20, 1, 42, colors.dialogFrame, ' ');
  screen_.WriteAt(14, 22, colors.dialogText, settings_.driveText);

  Text path = Cut(settings_.directoryPath, kDirectoryPathMax);
  editor_.EditLine(path, kPathWidth, 25, 14);

  screen_.SetCursorVisibility(kCursorHidden);
  screen_.RestoreRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, dialogSave_);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  settings_.directoryPath = Cut(path, kDirectoryPathMax);
  flags_.pathEditActive = false;
}

void DirectoryDrive::ChangeDrive() {
  const Text current = Cut(settings_.scanBase, kDriveTextMax);
  settings_.driveText = current == "A:\\" ? "B:\\" : "A:\\";
  settings_.scanBase = settings_.driveText;
  ShowTimedNotice(platform_, screen_, toolkit_, dialogSave_, "Changing To " + settings_.driveText + "Drive");
}

}  // namespace tagmora
