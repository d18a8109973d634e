#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/terminal/curses_api.h"

namespace tagmora {
namespace {

struct KeyCodeBinding {
  int code;
  uint8_t scanCode;
};

// Keys that terminfo names with fixed curses codes. Keys named only by extended
// capabilities (Ctrl+End and friends) are bound at run time with BindKeyCode.
constexpr KeyCodeBinding kKeyCodeTable[] = {
    {KEY_F(1), scan::F1},
    {KEY_F(2), scan::F2},
    {KEY_F(3), scan::F3},
    {KEY_F(4), scan::F4},
    {KEY_F(5), scan::F5},
    {KEY_F(6), scan::F6},
    {KEY_F(7), scan::F7},
    {KEY_F(8), scan::F8},
    {KEY_F(9), scan::F9},
    {KEY_F(10), scan::F10},
    {KEY_F(11), 133},
    {KEY_F(12), 134},
    // Terminfo numbers Shift+F1 to Shift+F10 as F13 to F22.
    {KEY_F(13), scan::ShiftF1},
    {KEY_F(14), scan::ShiftF1 + 1},
    {KEY_F(15), scan::ShiftF1 + 2},
    {KEY_F(16), scan::ShiftF1 + 3},
    {KEY_F(17), scan::ShiftF1 + 4},
    {KEY_F(18), scan::ShiftF1 + 5},
    {KEY_F(19), scan::ShiftF1 + 6},
    {KEY_F(20), scan::ShiftF1 + 7},
    {KEY_F(21), scan::ShiftF1 + 8},
    {KEY_F(22), scan::ShiftF1 + 9},
    {KEY_HOME, scan::Home},
    {KEY_UP, scan::Up},
    {KEY_PPAGE, scan::PgUp},
    {KEY_LEFT, scan::Left},
    {KEY_RIGHT, scan::Right},
    {KEY_END, scan::End},
    {KEY_DOWN, scan::Down},
    {KEY_NPAGE, scan::PgDn},
    {KEY_IC, scan::Ins},
    {KEY_DC, scan::Del},
    // The keypad's corners, and the names some entries give Home and End.
    {KEY_A1, scan::Home},
    {KEY_A3, scan::PgUp},
    {KEY_C1, scan::End},
    {KEY_C3, scan::PgDn},
    {KEY_FIND, scan::Home},
    {KEY_SELECT, scan::End},
    {KEY_SHOME, scan::Home},
    {KEY_SEND, scan::End},
    {KEY_SLEFT, scan::Left},
    {KEY_SRIGHT, scan::Right},
    {KEY_SDC, scan::Del},
    {KEY_SIC, scan::Ins},
    {KEY_BTAB, 15},  // Shift+Tab
};

struct CtrlForm {
  uint8_t plain;
  uint8_t withCtrl;
};

// With Ctrl held these keys have scan codes of their own.
constexpr CtrlForm kCtrlForms[] = {
    {scan::End, scan::CtrlEnd},
    {scan::Home, scan::CtrlHome},
    {scan::Left, scan::CtrlLeft},
    {scan::Right, scan::CtrlRight},
};

constexpr int kCtrlC = 3;
constexpr int kDelete = 127;

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const KeyCodeBinding& binding : kKeyCodeTable) keyCodes_[binding.code] = binding.scanCode;
}

void KeyDecoder::BindKeyCode(int code, uint8_t scanCode) {
  keyCodes_[code] = scanCode;
}

uint8_t KeyDecoder::TakeByte() {
  const uint8_t byte = bytes_.front();
  bytes_.pop_front();
  return byte;
}

bool KeyDecoder::TakeBreak() {
  const bool seen = breakSeen_;
  breakSeen_ = false;
  return seen;
}

void KeyDecoder::PushExtended(uint8_t scanCode) {
  bytes_.push_back(key::Extended);
  bytes_.push_back(scanCode);
}

void KeyDecoder::Timeout() {
  if (state_ == State::Escape) bytes_.push_back(key::Escape);
  state_ = State::Ground;
}

// Escape sequences that terminfo did not decode are dropped whole: the CSI form
// ESC [ params final, the console's ESC [ [ x, the SS3 form ESC O x, and ESC followed by
// any other key (Alt held).
void KeyDecoder::Feed(TerminalKey key, bool ctrlHeld) {
  const bool isChar = !key.isKeyCode;
  const int ch = key.value;
  switch (state_) {
    case State::Ground: FeedGround(key, ctrlHeld); return;
    case State::Escape:
      if (isChar && ch == key::Escape) {
        bytes_.push_back(key::Escape);  // the first Escape stood alone
        return;
      }
      if (isChar && ch == '[') {
        state_ = State::Csi;
        sequenceStarted_ = false;
      } else if (isChar && ch == 'O') {
        state_ = State::Ss3;
      } else {
        state_ = State::Ground;
      }
      return;
    case State::Csi:
      if (isChar && ch == '[' && !sequenceStarted_) {
        state_ = State::CsiBracket;
      } else if (isChar && ch >= 0x20 && ch <= 0x3F) {
        sequenceStarted_ = true;  // parameter and intermediate bytes
      } else if (isChar && ch == key::Escape) {
        state_ = State::Escape;  // a broken sequence, then a new one
      } else {
        state_ = State::Ground;  // the final byte, or something that ends it anyway
      }
      return;
    case State::CsiBracket:
    case State::Ss3: state_ = State::Ground; return;
  }
}

void KeyDecoder::FeedGround(TerminalKey key, bool ctrlHeld) {
  if (key.isKeyCode) {
    FeedKeyCode(key.value, ctrlHeld);
  } else if (key.value == key::Escape) {
    state_ = State::Escape;
  } else {
    FeedCharacter(key.value);
  }
}

void KeyDecoder::FeedCharacter(int ch) {
  if (ch == kCtrlC) {
    breakSeen_ = true;
  } else if (ch == 0) {
    PushExtended(3);  // Ctrl+@ reads as 0, 3
  } else if (ch == '\n' || ch == '\r') {
    bytes_.push_back(key::Enter);
  } else if (ch == kDelete || ch == key::Backspace) {
    bytes_.push_back(key::Backspace);
  } else if (ch < 0x80) {
    bytes_.push_back(static_cast<uint8_t>(ch));
  } else {
    // A typed glyph that code page 437 keeps below 80h (☺, ♪, ←...) would read as a control
    // key, so only the upper half is taken.
    const int byte = UnicodeToCp437(static_cast<char32_t>(ch));
    if (byte >= 0x80 && byte <= 0xFF) bytes_.push_back(static_cast<uint8_t>(byte));
  }
}

void KeyDecoder::FeedKeyCode(int code, bool ctrlHeld) {
  if (code == KEY_ENTER) {
    bytes_.push_back(key::Enter);
    return;
  }
  if (code == KEY_BACKSPACE) {
    bytes_.push_back(key::Backspace);
    return;
  }
  const auto found = keyCodes_.find(code);
  if (found == keyCodes_.end()) return;  // a key the PC keyboard does not have
  uint8_t scanCode = found->second;
  if (ctrlHeld) {
    for (const CtrlForm& form : kCtrlForms) {
      if (form.plain == scanCode) scanCode = form.withCtrl;
    }
  }
  PushExtended(scanCode);
}

}  // namespace tagmora
