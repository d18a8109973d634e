#pragma once
// The help window: one fixed framed window over the current screen showing the text of a
// topic, paged with PgUp/PgDn on the main topic, closed with Escape.
#include <cstdint>
#include <span>

#include "help/help_texts.h"
#include "model/flags.h"
#include "model/settings.h"
#include "screen/screen.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

enum HelpTopic : uint8_t { HelpMain = 1, HelpEditing, HelpMargins, HelpSetup, HelpLineType };

class HelpWindow {
 public:
  HelpWindow(const UiContext& ui, const Settings& settings);

  // Shows the topic and waits for Escape. The screen under the window (shadow included) is
  // given back exactly, and "ESC " of the key legend stops blinking. A number that names no
  // topic shows an empty window.
  void ShowHelp(uint8_t topic);

 private:
  void DrawWindow();
  void DrawTopic(uint8_t topic);
  void DrawLines(std::span<const help::HelpLine> lines);
  void DrawFirstMainPage();
  void DrawSecondMainPage();
  void DrawFooter(const char* text);
  void DrawEditingTopic();

  Screen& screen_;
  Toolkit& toolkit_;
  const Flags& flags_;
  const Settings& settings_;
  ScreenSave save_ = ScreenSave(2500);
};

}  // namespace tagmora
