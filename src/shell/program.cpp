#include "shell/program.h"

#include <optional>

#include "platform/dos/cp437.h"
#include "proof/label_stock.h"

namespace tagmora {

Program::Program(Platform& platform) : platform(platform), screen(platform), toolkit(platform, screen) {
  editor.SetHelp([this] { help.ShowHelp(HelpEditing); });
  margins.SetHelp([this] { help.ShowHelp(HelpMargins); });
  setup.SetHelp([this] { help.ShowHelp(HelpSetup); }, [this] { help.ShowHelp(HelpLineType); });
}

int Program::Run() {
  StartUp();
  do {
    files.entriesAllocated = false;
    RunCommandLoop();
    if (files.entriesAllocated) files.Release();
  } while (!flags.quitRequested);
  ShowExitScreen();
  return 0;
}

uint8_t Program::CountFloppyDrives() {
  const uint16_t equipment = platform.EquipmentList();
  if ((equipment & 0x01) == 0) return 0;
  return static_cast<uint8_t>(((equipment >> 6) & 0x03) + 1);
}

void Program::StartUp() {
  screen.DetectVideo();
  dos.ioResult = 0;
  dos.dosError = 0;
  flags.errorReported = false;
  settings.directoryPath.clear();
  labelText.titleBuffer.clear();
  page.Clear();
  toolkit.SelectColorScheme(screen.State().displayType);
  floppyCount = CountFloppyDrives();
  flags.driveChangeAvailable = floppyCount > 1;
  savedTextAttribute = screen.TextAttribute();
  toolkit.SetColors();
  screen.SetTextAttribute(static_cast<uint8_t>(toolkit.Colors().panel));
  screen.SetCursorVisibility(kCursorHidden);
  flags.quitRequested = false;
  flags.redrawNeeded = false;
  flags.printCancelled = false;
  flags.maskEditActive = false;
  flags.pathEditActive = false;
  page.currentIndex = 11;
  screen.ClearScreen();
  settings.driveText = "A:\\";
  DrawMainPanel();
  screen.FillRect(2, 31, 23, 49, kGreyOnBlack, kFullBlock);
  LoadStartupSettings();
  flags.redrawNeeded = false;
}

void Program::LoadStartupSettings() {
  if (!settingsFile.FindSettingsFile()) {
    settingsFile.ApplyDefaults();
  } else if (settingsFile.LoadSettings() != SettingsLoad::Loaded) {
    settingsFile.ApplyDefaults();
    page.currentIndex = static_cast<int8_t>(LastPosition(settings.diskSize));
    const ColorScheme& colors = toolkit.Colors();
    toolkit.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame,
                       "File TAGMORA.DTA Corrupted!  Restoring Defaults Settings.");
  }
  // As a batch run on that stock without --sheet: the switch F5 makes.
  const LabelStock* stock = StockNamed(platform.PrinterStock());
  const std::optional<DiskSize> sheet = stock != nullptr ? stock->ImpliedSheet() : std::nullopt;
  if (sheet && *sheet != settings.diskSize) {
    SwitchSheet(settings);
    page.currentIndex = static_cast<int8_t>(LastPosition(settings.diskSize));
  }
}

void Program::DrawMainPanel() {
  const ColorScheme& colors = toolkit.Colors();
  screen.FillRect(1, 1, 25, 29, colors.panel, ' ');
  screen.FillRect(1, 29, 25, 1, colors.line, ' ');
  screen.WriteCentered(1, 1, 29, colors.panel, "Quorvelle Disk Labeler");
  screen.WriteCentered(2, 1, 29, colors.keyName, std::string(" Version ") + kVersionText);
  toolkit.DrawFrame(3, 1, flags.driveChangeAvailable ? 23 : 21, 28, colors.highlight, kSingleFrame);

  struct LegendLine {
    int row;
    const char* key;
    const char* description;
  };
  static constexpr LegendLine kLegend[] = {
      {4, "ESC ", " Cancel or Quit"},     {6, "←↕→ ", " Select Labels"},
      {8, "◄─┘ ", " Fill Label Array"},   {10, "F1  ", " Get Some Help"},
      {12, "F2  ", " View Disk Files"},   {14, "F3  ", " Print Filled Labels"},
      {16, "F4  ", " Clear Entire Page"}, {18, "F5  ", " Change Size"},
      {20, "F6  ", " Setup Parameters"},  {22, "F7 ", "  Change Directory"},
  };
  for (const LegendLine& line : kLegend) {
    screen.WriteAt(line.row, 3, colors.keyName, Cp437(line.key));
    screen.WriteNext(colors.panel, Cp437(line.description));
  }
  if (flags.driveChangeAvailable) {
    screen.WriteAt(24, 3, colors.keyName, "F8   ");
    screen.WriteNext(colors.panel, "Change Drive ");
    screen.WriteNext(colors.highlight, settings.driveText);
  }
}

void Program::ShowExitScreen() {
  const ColorScheme& colors = toolkit.Colors();
  screen.SetTextAttribute(savedTextAttribute);
  screen.ClearScreen();
  toolkit.DrawFrame(4, 20, 16, 41, colors.dialogFrame, kDoubleFrame);
  screen.FillRect(5, 21, 14, 39, colors.dialogFrame, ' ');
  toolkit.DrawFrame(6, 22, 12, 37, kGreyOnBlack, kSingleFrame);
  screen.FillRect(7, 23, 10, 35, colors.panel, ' ');
  screen.WriteCentered(8, 1, 80, colors.panel, "Tagmora");
  screen.WriteCentered(10, 1, 80, colors.panel, std::string("Version ") + kVersionText);
  static constexpr const char* kCredits[] = {
      "", "Labels for floppy diskettes", "", "Made for people who still", "keep their floppies",
  };
  int row = 11;
  for (const char* line : kCredits) screen.WriteCentered(row++, 1, 80, colors.panel, line);
  screen.MoveCursor(21, 1);
  screen.SetCursorShape(screen.State().startCursorShape);
}

}  // namespace tagmora
