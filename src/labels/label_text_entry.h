#pragma once
// The title and comment windows that open when a label is filled: each loads the current
// label's text into its buffer and lets the user edit it in a framed field.
#include "model/disk_size.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/text.h"
#include "screen/screen.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

// The characters the title and comment fields take on a sheet.
constexpr int LabelTextWidth(DiskSize size) {
  return size == DiskSize::Size525 ? 36 : 23;
}

struct EntryWindow;  // where one of the two windows stands and what it says

class LabelTextEntry {
 public:
  LabelTextEntry(const UiContext& ui, const LabelPage& page, const Settings& settings);

  // Each loads the current entry's title (comment) into its buffer, edits it, and returns
  // whether Enter ended the edit. On Escape the buffer holds the text it was loaded with.
  // The screen under the window is given back and the cursor is hidden afterwards.
  bool EnterTitle();
  bool EnterComment();

  // What the last windows left; StoreScanResult copies them into the label. The comment
  // keeps its text while the comment window is not used.
  Text titleBuffer;
  Text commentBuffer;

 private:
  bool RunWindow(const EntryWindow& window, Text& buffer, const Text& stored);

  Screen& screen_;
  Toolkit& toolkit_;
  LineEditor& editor_;
  const LabelPage& page_;
  const Settings& settings_;
  ScreenSave save_;
};

}  // namespace tagmora
