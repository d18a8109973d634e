#pragma once
// The window toolkit: colour scheme, frames, shadows, the three boxes and the two tones.
// Texts are code page 437 bytes; boxes cut them to 70 characters.
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/colors.h"
#include "tui/frames.h"

namespace tagmora {

class Toolkit {
 public:
  Toolkit(Platform& platform, Screen& screen);

  // Display types 1, 5 and 0Bh take the monochrome scheme; 0, 2, 4, 6, 7, 8 and 0Ch colour;
  // any other code leaves the choice as it was.
  void SelectColorScheme(uint8_t displayType);
  void SetColors();
  const ColorScheme& Colors() const { return colors_; }
  bool MonoDisplay() const { return monoDisplay_; }

  void Beep();       // 440 Hz for 150 ms
  void ErrorTone();  // 175 Hz for 65 ms: a key that is not allowed
  void FlushKeyboard();
  uint8_t ReadKeyByte();  // one key, extended keys as their scan code

  void DrawFrame(int row, int col, int height, int width, uint16_t attr, const FrameChars& frame);
  // side 'R' or 'r' puts the shadow on the right, anything else on the left.
  void DrawShadow(int row, int col, int height, int width, char side = 'r');
  // The "ESC " entry of the main screen's key legend (row 4, column 3): it blinks while the
  // file viewer or the help window waits for Escape.
  void MarkEscapeKey(bool blinking);
  // A dialog window: double frame, shadow on the right, the inside filled with blanks.
  void DrawWindow(int row, int col, int height, int width, uint16_t frameAttr, uint16_t insideAttr);

  // Waits for Escape; restores the screen under the box.
  void MessageBox(int row, uint16_t frameAttr, uint16_t textAttr, const FrameChars& frame,
                  std::string_view text, bool shadow = true);
  // Returns the upper-case choice letter, or 27 for Escape.
  uint8_t PromptBox(int row, uint16_t frameAttr, uint16_t textAttr, int choiceCount, uint8_t choice1,
                    uint8_t choice2, uint8_t choice3, const FrameChars& frame, std::string_view text,
                    bool shadow = true);
  // The yes/no question every prompt of the program asks.
  uint8_t AskYesNo(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text);
  // Draws the notice and returns at once; the caller saves and restores the screen.
  void InfoBox(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text, const FrameChars& frame,
               bool shadow = true);
  // The same notice with " ► footer ◄ " centred in its bottom frame line. A footer too long for
  // the frame keeps its end ("...", then the end): the end of a path names the file.
  void InfoBox(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text, const FrameChars& frame,
               bool shadow, std::string_view footer);

 private:
  // Frame, shadow on the right when asked, the inside filled with blanks.
  void DrawBox(int row, int col, int height, int width, uint16_t frameAttr, uint16_t insideAttr,
               const FrameChars& frame, bool shadow);

  Platform& platform_;
  Screen& screen_;
  ColorScheme colors_ = kColourScheme;
  bool monoDisplay_ = false;
  ScreenSave toolkitSave_;
};

}  // namespace tagmora
