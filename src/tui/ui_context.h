#pragma once
// The services every room of the full-screen program shares. The program builds them and this
// context once; a room takes the context and, as its own parameters, the data it owns or edits.
#include "model/flags.h"
#include "platform/dos_state.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/dos_error.h"
#include "tui/line_editor.h"
#include "tui/toolkit.h"

namespace tagmora {

struct UiContext {
  Platform& platform;
  DosState& dos;  // what the last DOS call left; `errors` reports and clears it
  Screen& screen;
  Toolkit& toolkit;
  LineEditor& editor;
  DosErrorReporter& errors;
  Flags& flags;
};

}  // namespace tagmora
