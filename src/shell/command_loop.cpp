// The main screen's command loop and its dispatch table.
#include <string>

#include "platform/dos/cp437.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace tagmora {

void Program::WriteSizeIndicator() {
  screen.WriteAt(18, 21, toolkit.Colors().highlight,
                 Cp437(settings.diskSize == DiskSize::Size525 ? "5¼\"" : "3½\""));
}

void Program::WriteDriveText() {
  screen.WriteAt(24, 21, toolkit.Colors().highlight, settings.driveText);
}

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
    case key::Escape: AskQuit(); return false;
    case key::Enter: FillLabel(); return true;
    case key::Extended: return DispatchExtended(platform.WaitForKey());
    default: toolkit.ErrorTone(); return false;
  }
}

namespace {

// The function keys and arrows of the main screen.
struct ExtendedCommand {
  uint8_t scanCode;
  void (*run)(Program& program);
};

}  // namespace

bool Program::DispatchExtended(uint8_t scanCode) {
  static constexpr ExtendedCommand kCommands[] = {
      {scan::F1, [](Program& p) { p.help.ShowHelp(HelpMain); }},
      {scan::F2, [](Program& p) { p.viewer.ViewDiskFiles(); }},
      {scan::F3, [](Program& p) { p.printing.run.PrintPage(); }},
      {scan::F4, [](Program& p) { p.AskClearPage(); }},
      {scan::F5, [](Program& p) { p.ChangeSize(); }},
      {scan::F6, [](Program& p) { p.setup.SetupParametersMenu(); }},
      {scan::F7, [](Program& p) { p.directoryDrive.ChangeDirectory(); }},
      {scan::F8, [](Program& p) { p.ChangeDrive(); }},
      {scan::Up, [](Program& p) { p.StepPosition(-1); }},
      {scan::Left, [](Program& p) { p.StepPosition(-1); }},
      {scan::Down, [](Program& p) { p.StepPosition(+1); }},
      {scan::Right, [](Program& p) { p.StepPosition(+1); }},
  };
  for (const ExtendedCommand& command : kCommands) {
    if (command.scanCode == scanCode) {
      command.run(*this);
      return false;
    }
  }
  toolkit.ErrorTone();
  return false;
}

void Program::ChangeDrive() {
  // Offered only with two drives; silent otherwise.
  if (!flags.driveChangeAvailable) return;
  directoryDrive.ChangeDrive();
  WriteDriveText();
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
  const uint8_t answer =
      toolkit.AskYesNo(8, colors.alertFrame, colors.alertText, "Do you want to quit Tagmora?");
  flags.quitRequested = answer == 'Y';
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
  SwitchSheet(settings);
  page.currentIndex = static_cast<int8_t>(LastPosition(settings.diskSize));
  RefreshSheet();
}

void Program::FillLabel() {
  bool confirmed = labelText.EnterTitle();
  // The last window's outcome decides.
  if (settings.addComment) confirmed = labelText.EnterComment();
  if (confirmed && scanner.ScanDirectory()) {
    page.StoreScanResult(labelText.titleBuffer, labelText.commentBuffer, settings.separator, files);
  }
}

}  // namespace tagmora
