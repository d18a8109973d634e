#pragma once
// The margins dialog: start row and left margin of one sheet layout, each chosen on a scale
// from 1 to 15 with the arrow keys. Enter stores both, Escape keeps the settings as they were.
#include <functional>

#include "model/disk_size.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class MarginsDialog {
 public:
  MarginsDialog(const UiContext& ui, Settings& settings, ScreenSave& save);
  // F1 opens the margins help through this.
  void SetHelp(std::function<void()> openHelp) { openHelp_ = std::move(openHelp); }

  // Edits the pair of the given layout, whatever layout the page shows. Values outside 1-15
  // (from a hand-made settings file) are shown where the scale rule puts them, cut at the
  // screen's right edge; Right from them gives 1, Left steps down (from 0 to 15).
  void EditMargins(DiskSize size);

 private:
  struct Line;
  void DrawDialog(DiskSize size);
  void DrawLine(const Line& line, bool current);

  Platform& platform_;
  Screen& screen_;
  Toolkit& toolkit_;
  Settings& settings_;
  ScreenSave& save_;
  std::function<void()> openHelp_;
};

}  // namespace tagmora
