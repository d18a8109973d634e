#include "tui/toolkit.h"

#include <algorithm>
#include <string>

#include "platform/dos/cp437.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

constexpr size_t kMaxBoxText = 70;

uint8_t UpperCase(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 0x20) : ch;
}

struct BoxPlace {
  int col;
  int width;
};

// A box for a text of `length` characters: six wider than the text (at least `minWidth`),
// centred on column 40 and kept on the screen.
BoxPlace PlaceBox(int length, int minWidth) {
  const int width = std::max(length + 6, minWidth);
  int col = 40 - width / 2;
  if (col < 1) col = 1;
  if (col > 76 - length) col = 76 - length;
  return {col, width};
}

}  // namespace

Toolkit::Toolkit(Platform& platform, Screen& screen) : platform_(platform), screen_(screen) {}

void Toolkit::SelectColorScheme(uint8_t displayType) {
  switch (displayType) {
    case 0x01:
    case 0x05:
    case 0x0B: monoDisplay_ = true; break;
    case 0x00:
    case 0x02:
    case 0x04:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x0C: monoDisplay_ = false; break;
    default: break;
  }
}

void Toolkit::SetColors() {
  colors_ = monoDisplay_ ? kMonochromeScheme : kColourScheme;
}

void Toolkit::Beep() {
  platform_.ToneOn(440);
  platform_.Pause(150);
  platform_.ToneOff();
}

void Toolkit::ErrorTone() {
  platform_.ToneOn(175);
  platform_.Pause(65);
  platform_.ToneOff();
}

void Toolkit::FlushKeyboard() {
  while (platform_.KeyWaiting()) platform_.WaitForKey();
}

void Toolkit::DrawFrame(int row, int col, int height, int width, uint16_t attr, const FrameChars& f) {
  if (height < 2 || width < 2) return;
  screen_.WriteAt(row, col, attr, std::string(1, static_cast<char>(f[0])));
  screen_.FillNext(1, width - 2, attr, f[1]);
  screen_.WriteNext(attr, std::string(1, static_cast<char>(f[2])));
  screen_.FillRect(row + 1, col, height - 2, 1, attr, f[3]);
  screen_.FillRect(row + 1, col + width - 1, height - 2, 1, attr, f[4]);
  screen_.WriteAt(row + height - 1, col, attr, std::string(1, static_cast<char>(f[5])));
  screen_.FillNext(1, width - 2, attr, f[6]);
  screen_.WriteNext(attr, std::string(1, static_cast<char>(f[7])));
}

void Toolkit::DrawShadow(int row, int col, int height, int width, char side) {
  auto shade = [this](int r, int c) {
    const uint8_t ch = screen_.ReadCharAt(r, c);
    screen_.WriteAt(r, c, ch == kFullBlock ? kBlackOnBlack : kGreyOnBlack,
                    std::string(1, static_cast<char>(ch)));
  };
  const bool right = side == 'R' || side == 'r';
  for (int r = row + 1; r <= row + height; ++r) {
    if (right) {
      shade(r, col + width);
      shade(r, col + width + 1);
    } else {
      shade(r, col - 1);
      shade(r, col - 2);
    }
  }
  const int first = right ? col + 2 : col - 1;
  const int last = right ? col + width + 1 : col + width - 3;
  for (int c = first; c <= last; ++c) shade(row + height, c);
}

void Toolkit::DrawBox(int row, int col, int height, int width, uint16_t frameAttr, uint16_t insideAttr,
                      const FrameChars& frame, bool shadow) {
  DrawFrame(row, col, height, width, frameAttr, frame);
  if (shadow) DrawShadow(row, col, height, width, 'r');
  screen_.FillRect(row + 1, col + 1, height - 2, width - 2, insideAttr, ' ');
}

void Toolkit::DrawWindow(int row, int col, int height, int width, uint16_t frameAttr, uint16_t insideAttr) {
  DrawBox(row, col, height, width, frameAttr, insideAttr, kDoubleFrame, true);
}

void Toolkit::MarkEscapeKey(bool blinking) {
  const uint16_t attr = colors_.keyName;
  screen_.WriteAt(4, 3, blinking ? static_cast<uint16_t>(attr | kBlink) : attr, "ESC ");
}

uint8_t Toolkit::ReadKeyByte() {
  const uint8_t key = platform_.WaitForKey();
  return key == key::Extended ? platform_.WaitForKey() : key;
}

void Toolkit::MessageBox(int row, uint16_t frameAttr, uint16_t textAttr, const FrameChars& frame,
                         std::string_view text, bool shadow) {
  const std::string body(text.substr(0, kMaxBoxText));
  FlushKeyboard();
  row = std::clamp(row, 1, 17);
  const auto [col, width] = PlaceBox(static_cast<int>(body.size()), 30);

  screen_.SaveRect(row, col, 6, width + 2, toolkitSave_);
  DrawBox(row, col, 5, width, frameAttr, textAttr, frame, shadow);
  screen_.WriteCentered(row + 2, col, col + width, textAttr, body);
  screen_.WriteCentered(row + 4, col, col + width, frameAttr, Cp437(" ► Press Esc to continue ◄ "));
  platform_.Bell();

  uint8_t key;
  do {
    key = ReadKeyByte();
    if (key != key::Escape && key != key::Extended) ErrorTone();
  } while (key != key::Escape);
  screen_.RestoreRect(row, col, 6, width + 2, toolkitSave_);
}

uint8_t Toolkit::PromptBox(int row, uint16_t frameAttr, uint16_t textAttr, int choiceCount, uint8_t choice1,
                           uint8_t choice2, uint8_t choice3, const FrameChars& frame, std::string_view text,
                           bool shadow) {
  const std::string body(text.substr(0, kMaxBoxText));
  FlushKeyboard();
  if (row == 0) row = 1;
  if (row > 17) row = 17;
  choiceCount = std::clamp(choiceCount, 2, 3);
  choice1 = UpperCase(choice1);
  choice2 = UpperCase(choice2);
  choice3 = choiceCount == 3 ? UpperCase(choice3) : 0xFF;
  const auto [col, width] = PlaceBox(static_cast<int>(body.size()), 0);

  screen_.SaveRect(row, col, 8, width + 2, toolkitSave_);
  DrawBox(row, col, 7, width, frameAttr, textAttr, frame, shadow);
  screen_.WriteCentered(row + 2, col, col + width, textAttr, body);

  const int x = col + width - width / 2;
  const auto letter = [](uint8_t ch) { return std::string(1, static_cast<char>(ch)); };
  if (choiceCount == 2) {
    screen_.WriteAt(row + 4, x - 4, frameAttr, "[" + letter(choice1) + "]/[" + letter(choice2) + "]");
    screen_.WriteAt(row + 4, x - 3, textAttr, letter(choice1));
    screen_.WriteAt(row + 4, x + 1, textAttr, letter(choice2));
  } else {
    screen_.WriteAt(row + 4, x - 6, frameAttr,
                    "[" + letter(choice1) + "]/[" + letter(choice2) + "]/[" + letter(choice3) + "]");
    screen_.WriteAt(row + 4, x - 5, textAttr, letter(choice1));
    screen_.WriteAt(row + 4, x - 1, textAttr, letter(choice2));
    screen_.WriteAt(row + 4, x + 3, textAttr, letter(choice3));
  }

  uint8_t key;
  for (;;) {
    key = platform_.WaitForKey();
    key = key == key::Extended ? platform_.WaitForKey() : UpperCase(key);
    const bool ends = key == key::Escape || key == choice1 || key == choice2 || key == choice3;
    if (ends) break;
    if (key != key::Extended) ErrorTone();
  }
  screen_.RestoreRect(row, col, 8, width + 2, toolkitSave_);
  return key;
}

uint8_t Toolkit::AskYesNo(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text) {
  Beep();
  return PromptBox(row, frameAttr, textAttr, 2, 'Y', 'N', 0xFF, kDoubleFrame, text, true);
}

void Toolkit::InfoBox(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text,
                      const FrameChars& frame, bool shadow) {
  const std::string body(text.substr(0, kMaxBoxText));
  row = std::clamp(row, 1, 17);
  const auto [col, width] = PlaceBox(static_cast<int>(body.size()), 0);
  DrawBox(row, col, 5, width, frameAttr, textAttr, frame, shadow);
  screen_.WriteCentered(row + 2, col, col + width, textAttr, body);
}

void Toolkit::InfoBox(int row, uint16_t frameAttr, uint16_t textAttr, std::string_view text,
                      const FrameChars& frame, bool shadow, std::string_view footer) {
  InfoBox(row, frameAttr, textAttr, text, frame, shadow);
  row = std::clamp(row, 1, 17);
  const auto [col, width] = PlaceBox(static_cast<int>(std::min(text.size(), kMaxBoxText)), 0);
  // The corners and one line of the frame stay on either side of " ► " and " ◄ ".
  const size_t room = static_cast<size_t>(std::max(width - 10, 4));
  std::string shown(footer);
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  screen_.WriteCentered(row + 4, col, col + width, frameAttr, Cp437(" ► ") + shown + Cp437(" ◄ "));
}

}  // namespace tagmora
