#include "help/help_window.h"

#include "platform/dos/cp437.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

// The saved rectangle covers the frame and its shadow.
constexpr int kSaveRow = 6, kSaveCol = 14, kSaveRows = 16, kSaveCols = 62;
constexpr int kFrameRow = 6, kFrameCol = 14, kFrameRows = 15, kFrameCols = 60;
constexpr int kTextCol = 19;
constexpr int kKeyCol = 25, kDescriptionCol = 35;
constexpr uint8_t kDoubleLine = 0xCD;

}  // namespace

HelpWindow::HelpWindow(const UiContext& ui, const Settings& settings)
    : screen_(ui.screen), toolkit_(ui.toolkit), flags_(ui.flags), settings_(settings) {}

void HelpWindow::ShowHelp(uint8_t topic) {
  screen_.SaveRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, save_);
  DrawWindow();
  DrawTopic(topic);
  toolkit_.MarkEscapeKey(true);

  bool firstPageShown = true;
  bool secondPageShown = false;
  for (;;) {
    const uint8_t key = toolkit_.ReadKeyByte();
    // Extended keys are known by their scan code alone, so "I" pages like PgUp and "Q" like PgDn.
    if (key == key::Escape) break;
    if (key == scan::PgUp || key == scan::PgDn) {
      if (topic != HelpMain) continue;
      const bool up = key == scan::PgUp;
      if (up ? firstPageShown : secondPageShown) toolkit_.ErrorTone();
      firstPageShown = up;
      secondPageShown = !up;
      if (up) {
        DrawFirstMainPage();
      } else {
        DrawSecondMainPage();
      }
      continue;
    }
    if (key != key::Extended) toolkit_.ErrorTone();
  }

  screen_.RestoreRect(kSaveRow, kSaveCol, kSaveRows, kSaveCols, save_);
  toolkit_.MarkEscapeKey(false);
}

void HelpWindow::DrawWindow() {
  const ColorScheme& colors = toolkit_.Colors();
  toolkit_.DrawWindow(kFrameRow, kFrameCol, kFrameRows, kFrameCols, colors.dialogFrame, colors.dialogFrame);
  screen_.WriteCentered(kFrameRow, kFrameCol, kFrameCol + kFrameCols, colors.dialogFrame,
                        Cp437(help::kHelpTitle));
}

void HelpWindow::DrawTopic(uint8_t topic) {
  switch (topic) {
    case HelpMain: DrawFirstMainPage(); break;
    case HelpEditing: DrawEditingTopic(); break;
    case HelpMargins: DrawLines(help::MarginsTopic()); break;
    case HelpSetup: DrawLines(help::SetupTopic()); break;
    case HelpLineType: DrawLines(help::LineTypeTopic()); break;
    default: break;
  }
}

void HelpWindow::DrawLines(std::span<const help::HelpLine> lines) {
  for (const help::HelpLine& line : lines) {
    screen_.WriteAt(line.row, kTextCol, toolkit_.Colors().dialogText, Cp437(line.text));
  }
}

void HelpWindow::DrawFirstMainPage() {
  DrawLines(help::FirstMainPage());
  DrawFooter(help::kFirstPageFooter);
}

void HelpWindow::DrawSecondMainPage() {
  DrawLines(help::SecondMainPage());
  DrawLines(help::SecondPageDriveRows(flags_.driveChangeAvailable));
  DrawFooter(help::kSecondPageFooter);
}

// The footer sits on the bottom border, which is redrawn first so the longer footer of one
// page leaves nothing behind on the other.
void HelpWindow::DrawFooter(const char* text) {
  const uint16_t attr = toolkit_.Colors().dialogFrame;
  const int bottom = kFrameRow + kFrameRows - 1;
  screen_.FillRect(bottom, kFrameCol + 1, 1, kFrameCols - 2, attr, kDoubleLine);
  screen_.WriteCentered(bottom, kFrameCol, 77, attr, Cp437(text));
}

void HelpWindow::DrawEditingTopic() {
  const ColorScheme& colors = toolkit_.Colors();
  const help::EditingIntro& intro = flags_.maskEditActive   ? help::kMaskIntro
                                    : flags_.pathEditActive ? help::kPathIntro
                                                            : help::kLabelIntro;
  screen_.WriteAt(8, kTextCol, colors.dialogText, Cp437(intro.row8));
  screen_.WriteAt(9, kTextCol, colors.dialogText, Cp437(intro.row9));
  if (!flags_.maskEditActive && flags_.pathEditActive) {
    screen_.WriteNext(colors.dialogText, settings_.driveText);
    screen_.WriteNext(colors.dialogText, Cp437(help::kPathIntroTail));
  }
  screen_.WriteCentered(11, 27, 61, colors.dialogFrame, Cp437(help::kEditingHeading));
  screen_.FillRect(12, kKeyCol, 1, 39, colors.dialogFrame, 0xC4);
  for (const help::KeyHelp& line : help::EditingKeys()) {
    screen_.WriteAt(line.row, kKeyCol, colors.dialogFrame, Cp437(line.key));
    screen_.WriteAt(line.row, kDescriptionCol, colors.dialogText, Cp437(line.description));
  }
}

}  // namespace tagmora
