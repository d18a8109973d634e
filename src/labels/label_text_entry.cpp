#include "labels/label_text_entry.h"

#include <string>

#include "platform/cp437.h"

namespace tagmora {

struct Rect {
  int row, col, height, width;
};

// The field's frame, the line cleared inside it and the editor's place, for one sheet size.
struct FieldPlace {
  Rect frame;
  Rect line;
  int width, col, row;
};

struct EntryWindow {
  Rect saved;
  Rect frame;
  const char* heading;
  int centreLeft, centreRight;  // heading and prompt are centred between these columns
  int promptRow;
  const char* what;  // the word the prompt asks for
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
    .promptRow = 11,
    .what = "Title",
    .field525 = {{13, 26, 3, 40}, {14, 27, 1, 38}, LabelTextWidth(DiskSize::Size525), 28, 14},
    .field35 = {{13, 32, 3, 27}, {14, 33, 1, 25}, LabelTextWidth(DiskSize::Size35), 34, 14},
};

constexpr EntryWindow kCommentWindow{
    .saved = {11, 18, 10, 58},
    .frame = {11, 18, 9, 56},
    .heading = " ► Enter/Edit Label Comment ◄ ",
    .centreLeft = 19,
    .centreRight = 74,
    .promptRow = 13,
    .what = "Comment",
    .field525 = {{15, 26, 3, 40}, {16, 27, 1, 38}, LabelTextWidth(DiskSize::Size525), 28, 16},
    .field35 = {{15, 32, 3, 27}, {16, 33, 1, 25}, LabelTextWidth(DiskSize::Size35), 34, 16},
};

}  // namespace

LabelTextEntry::LabelTextEntry(const UiContext& ui, const LabelPage& page, const Settings& settings)
    : screen_(ui.screen), toolkit_(ui.toolkit), editor_(ui.editor), page_(page), settings_(settings) {}

void LabelTextEntry::EnterTitle() {
  RunWindow(kTitleWindow, titleBuffer, page_.Current().title);
}

void LabelTextEntry::EnterComment() {
  RunWindow(kCommentWindow, commentBuffer, page_.Current().comment);
}

void LabelTextEntry::RunWindow(const EntryWindow& window, Text& buffer, const Text& stored) {
  const ColorScheme& colors = toolkit_.Colors();
  const FieldPlace& field = settings_.diskSize == DiskSize::Size525 ? window.field525 : window.field35;
  buffer = Cut(stored, kLabelTextMax);

  screen_.SetCursorVisibility(kCursorVisible);
  screen_.SetCursorShape(screen_.State().normalCursorShape);
  const Rect& saved = window.saved;
  screen_.SaveRect(saved.row, saved.col, saved.height, saved.width, save_);

  const Rect& frame = window.frame;
  toolkit_.DrawWindow(frame.row, frame.col, frame.height, frame.width, colors.dialogFrame,
                      colors.dialogFrame);
  screen_.WriteCentered(frame.row, window.centreLeft, window.centreRight, colors.dialogFrame,
                        Cp437(window.heading));
  const Text prompt = "Place disk in " + settings_.driveText + "Drive, enter " + window.what + ", and " +
                      "press" + Cp437(" ◄─┘ ");
  screen_.WriteCentered(window.promptRow, window.centreLeft, window.centreRight, colors.dialogText, prompt);

  const Rect& box = field.frame;
  toolkit_.DrawFrame(box.row, box.col, box.height, box.width, colors.line, kSingleFrame);
  screen_.FillRect(field.line.row, field.line.col, field.line.height, field.line.width, colors.line, ' ');
  editor_.EditLine(buffer, field.width, field.col, field.row);

  screen_.SetCursorVisibility(kCursorHidden);
  screen_.RestoreRect(saved.row, saved.col, saved.height, saved.width, save_);
}

}  // namespace tagmora
