#include "labels/label_text_entry.h"

#include <string>

#include "platform/dos/cp437.h"
#include "tui/entry_dialog.h"

namespace tagmora {

// The field's frame and the editor's place in it, for one sheet size.
struct FieldPlace {
  CellRect frame;
  int width, col;
};

struct EntryWindow {
  CellRect saved;
  CellRect frame;
  const char* heading;
  int centreLeft, centreRight;  // heading and prompt are centred between these columns
  const char* what;             // the word the prompt asks for
  FieldPlace field525;
  FieldPlace field35;
};

namespace {

constexpr EntryWindow kTitleWindow{
    .saved = {9, 19, 10, 56},
    .frame = {9, 19, 9, 54},
    .heading = " ► Enter/Edit Label Title ◄ ",
    .centreLeft = 20,
    .centreRight = 72,
    .what = "Title",
    .field525 = {{13, 26, 3, 40}, LabelTextWidth(DiskSize::Size525), 28},
    .field35 = {{13, 32, 3, 27}, LabelTextWidth(DiskSize::Size35), 34},
};

constexpr EntryWindow kCommentWindow{
    .saved = {11, 18, 10, 58},
    .frame = {11, 18, 9, 56},
    .heading = " ► Enter/Edit Label Comment ◄ ",
    .centreLeft = 19,
    .centreRight = 74,
    .what = "Comment",
    .field525 = {{15, 26, 3, 40}, LabelTextWidth(DiskSize::Size525), 28},
    .field35 = {{15, 32, 3, 27}, LabelTextWidth(DiskSize::Size35), 34},
};

}  // namespace

LabelTextEntry::LabelTextEntry(const UiContext& ui, const LabelPage& page, const Settings& settings)
    : screen_(ui.screen), toolkit_(ui.toolkit), editor_(ui.editor), page_(page), settings_(settings) {}

bool LabelTextEntry::EnterTitle() {
  return RunWindow(kTitleWindow, titleBuffer, page_.Current().title);
}

bool LabelTextEntry::EnterComment() {
  return RunWindow(kCommentWindow, commentBuffer, page_.Current().comment);
}

bool LabelTextEntry::RunWindow(const EntryWindow& window, Text& buffer, const Text& stored) {
  const FieldPlace& field = settings_.diskSize == DiskSize::Size525 ? window.field525 : window.field35;
  buffer = Cut(stored, kLabelTextMax);
  const EntryDialog dialog{
      .saved = window.saved,
      .window = window.frame,
      .centreLeft = window.centreLeft,
      .centreRight = window.centreRight,
      .heading = Cp437(window.heading),
      .prompt = "Place disk in " + settings_.driveText + "Drive, enter " + window.what + ", and " + "press" +
                Cp437(" ◄─┘ "),
      .field = field.frame,
      .fieldAttr = toolkit_.Colors().line,
      .editCol = field.col,
      .editWidth = field.width,
  };
  return RunEntryDialog(screen_, toolkit_, editor_, save_, dialog, buffer);
}

}  // namespace tagmora
