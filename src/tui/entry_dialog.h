#pragma once
// The dialog that asks for one line of text: a window with a heading and a prompt, and a framed
// field in which the line editor runs. The title, comment, mask and directory dialogs are this.
#include <cstdint>

#include "platform/text.h"
#include "screen/screen.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"

namespace tagmora {

struct CellRect {
  int row, col, height, width;
};

struct EntryDialog {
  CellRect saved;               // the cells kept under the window and its shadow
  CellRect window;              // heading on its top row, prompt two rows below
  int centreLeft, centreRight;  // heading and prompt are centred between these columns
  Text heading;
  Text prompt;
  CellRect field;      // the field's frame; its inside row is the edited line
  uint16_t fieldAttr;  // the frame and the line inside it
  Text lead{};         // written in the dialog text colour at leadCol (when not 0), before the edited text
  int leadCol = 0;
  int editCol, editWidth;  // where the text is edited on the field's line, and in how many cells
};

// Shows the cursor in its normal shape, opens the dialog and edits `text` in the field; then
// hides the cursor and gives back the cells under the dialog. Returns whether Enter ended the
// edit.
bool RunEntryDialog(Screen& screen, Toolkit& toolkit, LineEditor& editor, ScreenSave& save,
                    const EntryDialog& dialog, Text& text);

}  // namespace tagmora
