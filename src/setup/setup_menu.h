#pragma once
// The Setup Parameters menu and the two dialogs only it opens: the DOS mask editor and the
// separator line chooser. Changes are in force at once; only "Save Current Settings" writes them.
#include <functional>

#include "model/flags.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "setup/margins_dialog.h"
#include "setup/settings_file.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class SetupMenu {
 public:
  SetupMenu(const UiContext& ui, Settings& settings, const LabelPage& page, SettingsFile& settingsFile,
            MarginsDialog& margins, ScreenSave& dialogSave);
  // F1 in the menu and in the separator chooser opens their help topics through these.
  void SetHelp(std::function<void()> setupHelp, std::function<void()> lineTypeHelp);

  // Runs the menu until Escape; it opens on item 1. Items 1 to 7 close the menu while they
  // run and open it again on the same item; item 8 toggles the comment option in place,
  // refused while the page holds filled labels.
  void SetupParametersMenu();
  // Edits the file mask: upper case afterwards, "*.*" when left empty, unchanged on Escape.
  void EditFileMask();
  // Chooses the separator line; a character that is none of the five opens on the last entry.
  // Escape keeps the separator as it was.
  void ChooseSeparator();

 private:
  void DrawMenu(int current);
  void MarkItem(int item, bool selected);
  void RunItem(int item);
  void ToggleComment();
  void DrawSeparatorChooser();
  void MarkSeparator(int entry, bool selected);

  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  Flags& flags_;
  Settings& settings_;
  const LabelPage& page_;
  SettingsFile& settingsFile_;
  MarginsDialog& margins_;
  LineEditor& editor_;
  ScreenSave& dialogSave_;
  std::function<void()> setupHelp_;
  std::function<void()> lineTypeHelp_;
  ScreenSave menuSave_ = ScreenSave(1500);
};

}  // namespace tagmora
