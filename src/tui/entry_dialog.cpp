#include "tui/entry_dialog.h"

namespace tagmora {

bool RunEntryDialog(Screen& screen, Toolkit& toolkit, LineEditor& editor, ScreenSave& save,
                    const EntryDialog& dialog, Text& text) {
  const ColorScheme& colors = toolkit.Colors();
  screen.SetCursorVisibility(kCursorVisible);
  screen.SetCursorShape(screen.State().normalCursorShape);
  const CellRect& saved = dialog.saved;
  screen.SaveRect(saved.row, saved.col, saved.height, saved.width, save);

  const CellRect& window = dialog.window;
  toolkit.DrawWindow(window.row, window.col, window.height, window.width, colors.dialogFrame,
                     colors.dialogFrame);
  screen.WriteCentered(window.row, dialog.centreLeft, dialog.centreRight, colors.dialogFrame, dialog.heading);
  screen.WriteCentered(window.row + 2, dialog.centreLeft, dialog.centreRight, colors.dialogText,
                       dialog.prompt);

  const CellRect& field = dialog.field;
  const int line = field.row + 1;
  toolkit.DrawFrame(field.row, field.col, field.height, field.width, dialog.fieldAttr, kSingleFrame);
  screen.FillRect(line, field.col + 1, 1, field.width - 2, dialog.fieldAttr, ' ');
  if (dialog.leadCol > 0) screen.WriteAt(line, dialog.leadCol, colors.dialogText, dialog.lead);
  const bool confirmed = editor.EditLine(text, dialog.editWidth, dialog.editCol, line);

  screen.SetCursorVisibility(kCursorHidden);
  screen.RestoreRect(saved.row, saved.col, saved.height, saved.width, save);
  return confirmed;
}

}  // namespace tagmora
