#pragma once
// The single-line editor: edits a text in place in a field on one screen row, always in
// insert mode; Enter accepts, Escape restores the text as it was on entry.
#include <functional>

#include "platform/platform.h"
#include "platform/text.h"
#include "screen/screen.h"
#include "tui/toolkit.h"

namespace tagmora {

class LineEditor {
 public:
  LineEditor(Platform& platform, Screen& screen, Toolkit& toolkit);

  // F1 opens the editing help through this (the help room is above the toolkit).
  void SetHelp(std::function<void()> openHelp);

  // Edits text in place in a field of `width` cells (1 to 36) at (row, col); returns whether it
  // ended with Enter. Typing never makes the text longer than
  // `width`, and a longer text is cut to it for editing; Escape gives back the text of entry.
  // The caller shows the cursor before and hides it after; the editor only places it.
  bool EditLine(Text& text, int width, int col, int row);

 private:
  struct Field;
  // What one key does. Returns true when the edit ends.
  using Action = bool (LineEditor::*)(Field&);
  struct ExtendedKey {
    uint8_t scanCode;
    Action action;
  };

  void DrawField(const Field& field);
  void TypeCharacter(Field& field, char ch);
  bool Backspace(Field& field);
  bool Delete(Field& field);
  bool Left(Field& field);
  bool Right(Field& field);
  bool Home(Field& field);
  bool End(Field& field);
  bool ClearText(Field& field);
  bool OpenHelp(Field& field);
  bool Accept(Field& field);
  bool Cancel(Field& field);
  bool Refuse(Field& field);

  static const ExtendedKey kExtendedKeys[];

  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  std::function<void()> openHelp_;
};

}  // namespace tagmora
