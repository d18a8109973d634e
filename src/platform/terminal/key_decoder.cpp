#include "platform/terminal/key_decoder.h"

#include "platform/dos/cp437.h"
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

// The scan code of the key with Ctrl held, or -1 when it has none of its own.
int CtrlFormOf(uint8_t scanCode) {
  for (const CtrlForm& form : kCtrlForms) {
    if (form.plain == scanCode) return form.withCtrl;
  }
  return -1;
}

struct FinalKey {
  char final;
  uint8_t scanCode;
};

// CSI and SS3 sequences ending in a letter: ESC [ A, ESC O P, ESC [ 1 ; 5 F...
constexpr FinalKey kLetterKeys[] = {
    {'A', scan::Up},  {'B', scan::Down}, {'C', scan::Right}, {'D', scan::Left}, {'H', scan::Home},
    {'F', scan::End}, {'P', scan::F1},   {'Q', scan::F2},    {'R', scan::F3},   {'S', scan::F4},
};

// CSI sequences ESC [ n ~ by their number n.
constexpr KeyCodeBinding kTildeKeys[] = {
    {1, scan::Home}, {2, scan::Ins},  {3, scan::Del},  {4, scan::End}, {5, scan::PgUp},
    {6, scan::PgDn}, {7, scan::Home}, {8, scan::End},  {11, scan::F1}, {12, scan::F2},
    {13, scan::F3},  {14, scan::F4},  {15, scan::F5},  {17, scan::F6}, {18, scan::F7},
    {19, scan::F8},  {20, scan::F9},  {21, scan::F10}, {23, 133},      {24, 134},
};

// The Linux console's ESC [ [ A to ESC [ [ E.
constexpr FinalKey kConsoleKeys[] = {
    {'A', scan::F1}, {'B', scan::F2}, {'C', scan::F3}, {'D', scan::F4}, {'E', scan::F5},
};

// Longer parameters or larger numbers belong to no key: the sequence is dropped.
constexpr size_t kMaxParameterBytes = 16;
constexpr int kMaxParameter = 9999;

constexpr int kShiftTab = 15;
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
  if (pendingScan_ >= 0) {
    const auto scanCode = static_cast<uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return scanCode;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  if (key.character == key::Extended) pendingScan_ = key.scanCode;
  return key.character;
}

void KeyDecoder::DiscardBytes() {
  keys_.clear();
  pendingScan_ = -1;
}

bool KeyDecoder::TakeBreak() {
  const bool seen = breakSeen_;
  breakSeen_ = false;
  return seen;
}

int KeyDecoder::TakeBells() {
  const int bells = bells_;
  bells_ = 0;
  return bells;
}

void KeyDecoder::Push(Key key) {
  if (keys_.size() >= kBufferKeys) {
    ++bells_;
    return;
  }
  keys_.push_back(key);
}

void KeyDecoder::PushEscape() {
  if (!inPaste_) PushCharacter(key::Escape);
}

void KeyDecoder::PushExtended(uint8_t scanCode) {
  if (!inPaste_) Push({0, scanCode});
}

void KeyDecoder::StartPaste(bool starts) {
  inPaste_ = starts;
  pasteHasText_ = false;
  pasteBreak_ = false;
}

// A byte that is not UTF-8 also ends an escape sequence it came in.
void KeyDecoder::DropCharacter() {
  ++bells_;
  state_ = State::Ground;
}

void KeyDecoder::Timeout() {
  if (utf8_.Abandon()) DropCharacter();
  if (state_ == State::Escape) PushEscape();
  state_ = State::Ground;
}

void KeyDecoder::Feed(TerminalKey key, bool ctrlHeld) {
  if (key.isKeyCode) {
    if (utf8_.Abandon()) DropCharacter();
    FeedDecoded(key, ctrlHeld);
    return;
  }
  for (;;) {
    switch (utf8_.Feed(static_cast<uint8_t>(key.value))) {
      case Utf8Decoder::Step::More: return;
      case Utf8Decoder::Step::Character:
        FeedDecoded({false, static_cast<int>(utf8_.Value())}, ctrlHeld);
        return;
      case Utf8Decoder::Step::Invalid: DropCharacter(); return;
      case Utf8Decoder::Step::CutOff: DropCharacter(); continue;  // the byte begins afresh
    }
  }
}

// Escape sequences that terminfo did not decode: the CSI form ESC [ params final, the
// console's ESC [ [ x and the SS3 form ESC O x are decoded when known; ESC followed by any
// other key (Alt held) is dropped with that key.
void KeyDecoder::FeedDecoded(TerminalKey key, bool ctrlHeld) {
  const bool isChar = !key.isKeyCode;
  const int ch = key.value;
  switch (state_) {
    case State::Ground: FeedGround(key, ctrlHeld); return;
    case State::Escape:
      if (isChar && ch == key::Escape) {
        PushEscape();  // the first Escape stood alone
        return;
      }
      if (isChar && ch == '[') {
        state_ = State::Csi;
        parameters_.clear();
        parametersTooLong_ = false;
      } else if (isChar && ch == 'O') {
        state_ = State::Ss3;
      } else {
        state_ = State::Ground;
        // A pasted Escape byte is dropped, the text after it kept.
        if (inPaste_ && isChar) FeedPasted(ch);
      }
      return;
    case State::Csi:
      if (isChar && ch == '[' && parameters_.empty()) {
        state_ = State::CsiBracket;
      } else if (isChar && ch >= 0x20 && ch <= 0x3F) {
        if (parameters_.size() < kMaxParameterBytes) {
          parameters_ += static_cast<char>(ch);
        } else {
          parametersTooLong_ = true;
        }
      } else if (isChar && ch == key::Escape) {
        state_ = State::Escape;  // a broken sequence, then a new one
      } else {
        state_ = State::Ground;
        if (isChar && ch >= 0x40 && ch <= 0x7E) FinishCsi(static_cast<char>(ch));
      }
      return;
    case State::CsiBracket:
      state_ = State::Ground;
      for (const FinalKey& k : kConsoleKeys) {
        if (isChar && ch == k.final) PushExtended(k.scanCode);
      }
      return;
    case State::Ss3:
      state_ = State::Ground;
      if (isChar && ch >= 0x40 && ch <= 0x7E) FinishSs3(static_cast<char>(ch));
      return;
  }
}

// ESC [ n ; m final: n picks the key for "~", m is 1 + the modifiers (1 Shift, 2 Alt, 4 Ctrl).
// ESC [ 200 ~ and ESC [ 201 ~ begin and end a bracketed paste.
void KeyDecoder::FinishCsi(char final) {
  if (final == '~' && !parametersTooLong_ && (parameters_ == "200" || parameters_ == "201")) {
    StartPaste(parameters_ == "200");
    return;
  }
  if (final == 'Z' && parameters_.empty()) {
    PushExtended(kShiftTab);
    return;
  }
  if (parametersTooLong_) return;
  int number = 0;
  int modifier = 1;
  int* field = &number;
  for (char c : parameters_) {
    if (c >= '0' && c <= '9') {
      if (*field > kMaxParameter) return;  // no key has such a number
      *field = *field * 10 + (c - '0');
    } else if (c == ';' && field == &number) {
      field = &modifier;
      modifier = 0;
    } else {
      return;  // private or intermediate bytes: not a key
    }
  }
  int scanCode = -1;
  if (final == '~') {
    for (const KeyCodeBinding& k : kTildeKeys) {
      if (k.code == number) scanCode = k.scanCode;
    }
  } else if (number <= 1) {
    for (const FinalKey& k : kLetterKeys) {
      if (k.final == final) scanCode = k.scanCode;
    }
  }
  if (scanCode < 0) return;
  const int modifiers = modifier - 1;
  if (modifiers < 0 || (modifiers & 2) != 0) return;  // Alt: no PC key of this program
  if ((modifiers & 4) != 0) {
    scanCode = CtrlFormOf(static_cast<uint8_t>(scanCode));
    if (scanCode < 0) return;
  } else if ((modifiers & 1) != 0 && scanCode >= scan::F1 && scanCode <= scan::F10) {
    scanCode += scan::ShiftF1 - scan::F1;
  }
  PushExtended(static_cast<uint8_t>(scanCode));
}

void KeyDecoder::FinishSs3(char final) {
  for (const FinalKey& k : kLetterKeys) {
    if (k.final == final) PushExtended(k.scanCode);
  }
}

void KeyDecoder::FeedGround(TerminalKey key, bool ctrlHeld) {
  if (key.isKeyCode) {
    if (!inPaste_) FeedKeyCode(key.value, ctrlHeld);
  } else if (key.value == key::Escape) {
    state_ = State::Escape;
  } else if (inPaste_) {
    FeedPasted(key.value);
  } else {
    FeedCharacter(key.value);
  }
}

void KeyDecoder::FeedPasted(int ch) {
  if (ch == kCtrlC) {
    breakSeen_ = true;  // a paste that never ends must not lock the user out
    return;
  }
  if (ch == '\r' || ch == '\n') {
    pasteBreak_ = pasteHasText_;
    return;
  }
  if (ch == '\t') ch = ' ';
  if (ch < 0x20 || ch == kDelete) return;
  if (pasteBreak_) PushCharacter(' ');
  pasteBreak_ = false;
  pasteHasText_ = true;
  FeedCharacter(ch);
}

void KeyDecoder::FeedCharacter(int ch) {
  if (ch == kCtrlC) {
    breakSeen_ = true;
  } else if (ch == 0) {
    PushExtended(3);  // Ctrl+@ reads as 0, 3
  } else if (ch == '\n' || ch == '\r') {
    PushCharacter(key::Enter);
  } else if (ch == kDelete || ch == key::Backspace) {
    PushCharacter(key::Backspace);
  } else if (ch < 0x80) {
    PushCharacter(static_cast<uint8_t>(ch));
  } else {
    // A typed glyph that code page 437 keeps below 80h (☺, ♪, ←...) would read as a control
    // key, so only the upper half is taken.
    const int byte = UnicodeToCp437(static_cast<char32_t>(ch));
    if (byte >= 0x80 && byte <= 0xFF) PushCharacter(static_cast<uint8_t>(byte));
  }
}

void KeyDecoder::FeedKeyCode(int code, bool ctrlHeld) {
  if (code == KEY_ENTER) {
    PushCharacter(key::Enter);
    return;
  }
  if (code == KEY_BACKSPACE) {
    PushCharacter(key::Backspace);
    return;
  }
  const auto found = keyCodes_.find(code);
  if (found == keyCodes_.end()) return;  // a key the PC keyboard does not have
  const uint8_t scanCode = found->second;
  const int withCtrl = ctrlHeld ? CtrlFormOf(scanCode) : -1;
  PushExtended(withCtrl < 0 ? scanCode : static_cast<uint8_t>(withCtrl));
}

}  // namespace tagmora
