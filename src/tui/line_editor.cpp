#include "tui/line_editor.h"

#include <algorithm>
#include <string>

#include "platform/keys.h"

namespace tagmora {
namespace {

constexpr uint8_t kFillChar = 0xB0;  // ░
constexpr size_t kMaxWidth = 36;

}  // namespace

struct LineEditor::Field {
  Text& text;
  size_t width;
  int col;
  int row;
  Text original;
  size_t pos = 0;
  bool confirmed = false;  // the edit ended with Enter
};

const LineEditor::ExtendedKey LineEditor::kExtendedKeys[] = {
    {scan::Del, &LineEditor::Delete},  {scan::Left, &LineEditor::Left},
    {scan::Right, &LineEditor::Right}, {scan::Home, &LineEditor::Home},
    {scan::End, &LineEditor::End},     {scan::CtrlEnd, &LineEditor::ClearText},
    {scan::F1, &LineEditor::OpenHelp},
};

LineEditor::LineEditor(Platform& platform, Screen& screen, Toolkit& toolkit)
    : platform_(platform), screen_(screen), toolkit_(toolkit) {}

void LineEditor::SetHelp(std::function<void()> openHelp) {
  openHelp_ = std::move(openHelp);
}

bool LineEditor::EditLine(Text& text, int width, int col, int row) {
  width = std::clamp(width, 1, static_cast<int>(kMaxWidth));
  // The copy is taken before a text wider than the field is cut to it, so Escape gives back
  // the whole text (a title stored on the wider sheet, say).
  Field field{text, static_cast<size_t>(width), col, row, Cut(text, kMaxWidth)};
  if (text.size() > field.width) text.resize(field.width);
  field.pos = text.size();
  screen_.WriteAt(row, col, toolkit_.Colors().selectedName, text);

  for (;;) {
    DrawField(field);
    screen_.MoveCursor(row, col + static_cast<int>(field.pos));
    const uint8_t key = platform_.WaitForKey();
    bool ends = false;
    if (key == key::Extended) {
      const uint8_t scanCode = platform_.WaitForKey();
      const auto* entry = std::find_if(std::begin(kExtendedKeys), std::end(kExtendedKeys),
                                       [scanCode](const ExtendedKey& k) { return k.scanCode == scanCode; });
      ends = entry == std::end(kExtendedKeys) ? Refuse(field) : (this->*entry->action)(field);
    } else if (key == key::Enter) {
      ends = Accept(field);
    } else if (key == key::Escape) {
      ends = Cancel(field);
    } else if (key == key::Backspace) {
      ends = Backspace(field);
    } else if (TypedIntoField(key)) {
      TypeCharacter(field, static_cast<char>(key));
    } else {
      ends = Refuse(field);
    }
    if (ends) return field.confirmed;
  }
}

void LineEditor::DrawField(const Field& field) {
  const int length = static_cast<int>(field.text.size());
  screen_.WriteAt(field.row, field.col, toolkit_.Colors().selectedName, field.text);
  const int fill = static_cast<int>(field.width) - length;
  if (fill > 0) screen_.FillRect(field.row, field.col + length, 1, fill, kGreyOnBlack, kFillChar);
}

void LineEditor::TypeCharacter(Field& field, char ch) {
  Text& text = field.text;
  const size_t last = field.width - 1;
  if (field.pos < last) {
    text.insert(field.pos, 1, ch);
    if (text.size() > field.width) text.pop_back();
    ++field.pos;
  } else if (field.pos == last) {
    // The last cell takes the character but the cursor stays on it.
    if (text.size() > last) {
      text[last] = ch;
    } else {
      text.push_back(ch);
    }
    toolkit_.ErrorTone();
  }
  // A full text with the cursor after it takes nothing.
}

bool LineEditor::Backspace(Field& field) {
  if (field.pos == 0) return Refuse(field);
  field.text.erase(--field.pos, 1);
  return false;
}

bool LineEditor::Delete(Field& field) {
  if (field.pos < field.text.size()) field.text.erase(field.pos, 1);
  return false;
}

bool LineEditor::Left(Field& field) {
  if (field.pos == 0) return Refuse(field);
  --field.pos;
  return false;
}

bool LineEditor::Right(Field& field) {
  if (field.pos >= field.text.size()) return Refuse(field);
  ++field.pos;
  return false;
}

bool LineEditor::Home(Field& field) {
  field.pos = 0;
  return false;
}

bool LineEditor::End(Field& field) {
  field.pos = field.text.size();
  return false;
}

bool LineEditor::ClearText(Field& field) {
  field.text.clear();
  field.pos = 0;
  return false;
}

bool LineEditor::OpenHelp(Field& /*field*/) {
  screen_.SetCursorVisibility(kCursorHidden);
  if (openHelp_) openHelp_();
  screen_.SetCursorVisibility(kCursorVisible);
  return false;
}

bool LineEditor::Accept(Field& field) {
  field.confirmed = true;
  const int length = static_cast<int>(field.text.size());
  const int rest = static_cast<int>(field.width) - length;
  if (rest > 0) screen_.FillRect(field.row, field.col + length, 1, rest, screen_.TextAttribute(), ' ');
  return true;
}

bool LineEditor::Cancel(Field& field) {
  field.text = field.original;
  return true;
}

bool LineEditor::Refuse(Field& /*field*/) {
  toolkit_.ErrorTone();
  return false;
}

}  // namespace tagmora
