#include "setup/directory_drive.h"

#include "platform/dos/cp437.h"
#include "setup/timed_notice.h"
#include "tui/entry_dialog.h"

namespace tagmora {
namespace {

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
  flags_.pathEditActive = true;
  const EntryDialog dialog{
      .saved = {9, 17, 10, 58},
      .window = {9, 17, 9, 48},
      .centreLeft = 17,
      .centreRight = 65,
      .heading = Cp437(" ► Change Directory ◄ "),
      .prompt = Cp437("Enter directory path and press  ◄──┘ "),
      .field = {13, 19, 3, 44},
      .fieldAttr = toolkit_.Colors().dialogFrame,
      .lead = settings_.driveText,
      .leadCol = 22,
      .editCol = 25,
      .editWidth = kPathWidth,
  };
  Text path = Cut(settings_.directoryPath, kDirectoryPathMax);
  RunEntryDialog(screen_, toolkit_, editor_, dialogSave_, dialog, path);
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
