// The main screen's command loop and its dispatch table.
#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace tagmora {

void Program::WriteSizeIndicator() {
  screen.WriteAt(18, 21, toolkit.Colors().highlight,
                 Cp437(settings.diskSize == DiskSize::Size525 ? "5¼\"" : "3½\""));
}

void Program::WriteDriveText() { screen.WriteAt(24, 21, toolkit.Colors().highlight, settings.driveText); }

void Program::RefreshSheet() {
  WriteSizeIndicator();
  sheet.DrawSheet();
}

void Program::RunCommandLoop() {
  RefreshSheet();
  for (;;) {
    if (flags.redrawNeeded) {
      RefreshSheet();
      if (flags.driveChangeAvailable) WriteDriveText();
      flags.redrawNeeded = false;
    }
    sheet.DrawCell(true);
    const uint8_t key = platform.WaitForKey();
    sheet.DrawCell(false);
    if (Dispatch(key)) return;
    if (flags.quitRequested) return;
  }
}

bool Program::Dispatch(uint8_t key) {
  switch (key) {
    case key::Escape:
      AskQuit();
      return false;
    case key::Enter:
      FillLabel();
      return true;
    case key::Extended:
      return DispatchExtended(platform.WaitForKey());
    default:
      toolkit.ErrorTone();
      return false;
  }
}

bool Program::DispatchExtended(uint8_t scanCode) {
  switch (scanCode) {
    case scan::F1:
      help.ShowHelp(HelpMain);
      break;
    case scan::F2:
      viewer.ViewDiskFiles();
      break;
    case scan::F3:
      printing.run.PrintPage();
      break;
    case scan::F4:
      AskClearPage();
      break;
    case scan::F5:
      ChangeSize();
      break;
    case scan::F6:
      setup.SetupParametersMenu();
      break;
    case scan::F7:
      directoryDrive.ChangeDirectory();
      break;
    case scan::F8:
      // Offered only with two drives; silent otherwise.
      if (flags.driveChangeAvailable) {
        directoryDrive.ChangeDrive();
        WriteDriveText();
      }
      break;
    case scan::Up:
    case scan::Left:
      StepPosition(-1);
      break;
    case scan::Down:
    case scan::Right:
      StepPosition(+1);
      break;
    default:
      toolkit.ErrorTone();
      break;
  }
  return false;
}

void Program::StepPosition(int delta) {
  const int last = LastPosition(settings.diskSize);
  int next = page.currentIndex + delta;
  if (next < 0) next = last;
  if (next > last) next = 0;
  page.currentIndex = static_cast<int8_t>(next);
}

void Program::AskQuit() {
  const ColorScheme& colors = toolkit.Colors();
  const uint8_t answer = toolkit.AskYesNo(8, colors.alertFrame, colors.alertText, "Do you want to quit Tagmora?");
  flags.quitRequested = answer == 'Y';
  if (flags.quitRequested) flags.editConfirmed = false;
}

void Program::AskClearPage() {
  const ColorScheme& colors = toolkit.Colors();
  if (toolkit.AskYesNo(8, colors.dialogFrame, colors.dialogText,
                       "Are you sure you want to clear all labels?") != 'Y') {
    return;
  }
  page.Clear();
  page.currentIndex = static_cast<int8_t>(LastPosition(settings.diskSize));
  RefreshSheet();
}

void Program::ChangeSize() {
  if (page.hasFilledLabels) {
    const ColorScheme& colors = toolkit.Colors();
    const uint8_t answer = toolkit.AskYesNo(8, colors.alertFrame, colors.alertText,
                                            "Changing size clears all filled labels...Proceed?");
    if (answer == 'N' || answer == key::Escape) {
      RefreshSheet();
      return;
    }
  }
  page.Clear();
  if (settings.diskSize == DiskSize::Size525) {
    settings.diskSize = DiskSize::Size35;
    page.currentIndex = 8;
    settings.startRow35 = 14;
  } else {
    settings.diskSize = DiskSize::Size525;
    page.currentIndex = 11;
    settings.startRow525 = 6;
  }
  WriteSizeIndicator();
  sheet.DrawSheet();
}

void Program::FillLabel() {
  labelText.EnterTitle();
  if (settings.addComment) labelText.EnterComment();
  // The last window's outcome decides.
  if (flags.editConfirmed) scanner.ScanDirectory();
  if (flags.editConfirmed && !flags.errorReported) {
    page.StoreScanResult(labelText.titleBuffer, labelText.commentBuffer, settings.separator, files);
  }
}

}  // namespace tagmora
