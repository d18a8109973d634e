#include "setup/setup_menu.h"

#include "model/file_mask.h"
#include "platform/dos/cp437.h"
#include "platform/keys.h"
#include "setup/setup_texts.h"
#include "setup/timed_notice.h"
#include "tui/entry_dialog.h"

namespace tagmora {
namespace {

constexpr int kMenuSaveRow = 6, kMenuSaveCol = 37, kMenuSaveRows = 15, kMenuSaveCols = 38;
constexpr int kItemCol = 42;
constexpr int kCommentRow = 17, kCommentCol = 64;

constexpr int kSeparatorSaveRow = 8, kSeparatorSaveCol = 20, kSeparatorSaveRows = 12, kSeparatorSaveCols = 42;
constexpr int kSeparatorCol = 27;

int ItemRow(int item) {
  return 9 + item;
}
int SeparatorRow(int entry) {
  return 11 + entry;
}

// Steps a 1-based choice up or down with wrap-around.
int Step(int current, int delta, int count) {
  return (current - 1 + delta + count) % count + 1;
}

void WriteSelectHint(Screen& screen, int row, int col, uint16_t attr) {
  screen.WriteAt(row, col, attr, Cp437(setup::kSelectHint[0]));
  for (int i = 1; i < 4; ++i) screen.WriteNext(attr, Cp437(setup::kSelectHint[i]));
}

}  // namespace

SetupMenu::SetupMenu(const UiContext& ui, Settings& settings, const LabelPage& page,
                     SettingsFile& settingsFile, MarginsDialog& margins, ScreenSave& dialogSave)
    : platform_(ui.platform),
      screen_(ui.screen),
      toolkit_(ui.toolkit),
      flags_(ui.flags),
      settings_(settings),
      page_(page),
      settingsFile_(settingsFile),
      margins_(margins),
      editor_(ui.editor),
      dialogSave_(dialogSave) {}

void SetupMenu::SetHelp(std::function<void()> setupHelp, std::function<void()> lineTypeHelp) {
  setupHelp_ = std::move(setupHelp);
  lineTypeHelp_ = std::move(lineTypeHelp);
}

void SetupMenu::SetupParametersMenu() {
  int current = 1;
  DrawMenu(current);
  for (;;) {
    screen_.WriteAt(kCommentRow, kCommentCol, toolkit_.Colors().selection,
                    settings_.addComment ? "YES" : "NO ");
    const uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) break;
    if (key == key::Enter) {
      if (current == setup::kMenuItemCount) {
        ToggleComment();
        continue;
      }
      screen_.RestoreRect(kMenuSaveRow, kMenuSaveCol, kMenuSaveRows, kMenuSaveCols, menuSave_);
      RunItem(current);
      DrawMenu(current);
      continue;
    }
    if (key != key::Extended) {
      toolkit_.ErrorTone();
      continue;
    }
    const uint8_t code = platform_.WaitForKey();
    if (code == scan::Up || code == scan::Down) {
      MarkItem(current, false);
      current = Step(current, code == scan::Up ? -1 : +1, setup::kMenuItemCount);
      MarkItem(current, true);
    } else if (code == scan::F1) {
      if (setupHelp_) setupHelp_();
    } else {
      toolkit_.ErrorTone();
    }
  }
  screen_.RestoreRect(kMenuSaveRow, kMenuSaveCol, kMenuSaveRows, kMenuSaveCols, menuSave_);
}

void SetupMenu::DrawMenu(int current) {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.SaveRect(kMenuSaveRow, kMenuSaveCol, kMenuSaveRows, kMenuSaveCols, menuSave_);
  toolkit_.DrawWindow(6, 37, 14, 36, colors.dialogFrame, colors.dialogText);
  toolkit_.DrawFrame(9, 40, 10, 30, colors.dialogFrame, kSingleFrame);
  screen_.WriteCentered(6, 37, 72, colors.dialogFrame, Cp437(setup::kMenuTitle));
  WriteSelectHint(screen_, 8, 40, colors.dialogText);
  for (int item = 1; item <= setup::kMenuItemCount; ++item) MarkItem(item, false);
  MarkItem(current, true);
}

void SetupMenu::MarkItem(int item, bool selected) {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.WriteAt(ItemRow(item), kItemCol, selected ? colors.selection : colors.dialogFrame,
                  Cp437(setup::MenuItems()[static_cast<size_t>(item - 1)]));
}

void SetupMenu::RunItem(int item) {
  switch (item) {
    case 1: margins_.EditMargins(DiskSize::Size525); break;
    case 2: margins_.EditMargins(DiskSize::Size35); break;
    case 3: EditFileMask(); break;
    case 4: ChooseSeparator(); break;
    case 5:
      ShowTimedNotice(platform_, screen_, toolkit_, dialogSave_, setup::kSavingNotice,
                      [this] { settingsFile_.SaveSettings(); });
      break;
    case 6:
      ShowTimedNotice(platform_, screen_, toolkit_, dialogSave_, setup::kRetrievingNotice,
                      [this] { settingsFile_.LoadSettings(); });
      break;
    case 7: settingsFile_.RestoreDefaults(true); break;
    default: break;
  }
}

void SetupMenu::ToggleComment() {
  if (!page_.hasFilledLabels) {
    settings_.addComment = !settings_.addComment;
    return;
  }
  const ColorScheme& colors = toolkit_.Colors();
  toolkit_.Beep();
  toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame, setup::kCommentRefusal, true);
}

void SetupMenu::EditFileMask() {
  flags_.maskEditActive = true;
  const EntryDialog dialog{
      .saved = {9, 19, 10, 56},
      .window = {9, 19, 9, 54},
      .centreLeft = 20,
      .centreRight = 72,
      .heading = Cp437(setup::kMaskTitle),
      .prompt = Cp437(setup::kMaskHint),
      .field = {13, 38, 3, 16},
      .fieldAttr = toolkit_.Colors().line,
      .editCol = 40,
      .editWidth = static_cast<int>(kFileMaskMax),
  };
  RunEntryDialog(screen_, toolkit_, editor_, dialogSave_, dialog, settings_.fileMask);
  settings_.fileMask = StoredMask(settings_.fileMask);
  flags_.maskEditActive = false;
}

void SetupMenu::ChooseSeparator() {
  const auto choices = setup::SeparatorChoices();
  int current = setup::kSeparatorCount;
  for (int entry = 1; entry <= setup::kSeparatorCount; ++entry) {
    if (choices[static_cast<size_t>(entry - 1)].character == settings_.separator) current = entry;
  }
  screen_.SaveRect(kSeparatorSaveRow, kSeparatorSaveCol, kSeparatorSaveRows, kSeparatorSaveCols, dialogSave_);
  DrawSeparatorChooser();
  MarkSeparator(current, true);

  for (;;) {
    const uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) break;
    if (key == key::Enter) {
      settings_.separator = choices[static_cast<size_t>(current - 1)].character;
      break;
    }
    const uint8_t code = key == key::Extended ? platform_.WaitForKey() : key::NoKey;
    if (key == key::Extended && (code == scan::Up || code == scan::Down)) {
      MarkSeparator(current, false);
      current = Step(current, code == scan::Up ? -1 : +1, setup::kSeparatorCount);
      MarkSeparator(current, true);
    } else if (key == key::Extended && code == scan::F1) {
      if (lineTypeHelp_) lineTypeHelp_();
    } else {
      toolkit_.ErrorTone();
    }
  }
  screen_.RestoreRect(kSeparatorSaveRow, kSeparatorSaveCol, kSeparatorSaveRows, kSeparatorSaveCols,
                      dialogSave_);
}

void SetupMenu::DrawSeparatorChooser() {
  const ColorScheme& colors = toolkit_.Colors();
  toolkit_.DrawWindow(8, 20, 11, 40, colors.dialogFrame, colors.dialogFrame);
  screen_.WriteCentered(8, 20, 60, colors.dialogFrame, Cp437(setup::kSeparatorTitle));
  WriteSelectHint(screen_, 10, 25, colors.dialogText);
  toolkit_.DrawFrame(11, 25, 7, 30, colors.dialogFrame, kSingleFrame);
  for (int entry = 1; entry <= setup::kSeparatorCount; ++entry) MarkSeparator(entry, false);
}

void SetupMenu::MarkSeparator(int entry, bool selected) {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.WriteAt(SeparatorRow(entry), kSeparatorCol, selected ? colors.selection : colors.dialogFrame,
                  Cp437(setup::SeparatorChoices()[static_cast<size_t>(entry - 1)].text));
}

}  // namespace tagmora
