#pragma once
// Turns keys as curses delivers them (in keypad mode) into the bytes a DOS program reads: a
// character, or 0 followed by the BIOS scan code. Pure: no curses calls, no clock. Time is
// told by Timeout(), which the caller sends when no input followed an Escape at once.
// Escape sequences that terminfo left undecoded (a TERM that does not match the terminal)
// are decoded here when they are one of the common xterm, tmux or console forms of a PC key,
// and dropped whole otherwise.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace tagmora {

// What one curses read returned: a key code (wget_wch said KEY_CODE_YES) or a character.
struct TerminalKey {
  bool isKeyCode = false;
  int value = 0;
};

class KeyDecoder {
 public:
  KeyDecoder();

  // Binds a key code that terminfo assigns at run time (extended capabilities such as
  // kEND5) to a scan code.
  void BindKeyCode(int code, uint8_t scanCode);

  // One key. `ctrlHeld`: the keyboard reports Ctrl held (the Linux console, which sends the
  // same bytes for End and Ctrl+End); it turns Home, End, Left and Right into their Ctrl forms.
  void Feed(TerminalKey key, bool ctrlHeld = false);
  // Nothing came right after the last key: a lone Escape is the Escape key; a cut-off
  // sequence is dropped.
  void Timeout();
  // An Escape or the start of a sequence waits for Timeout() or more input.
  bool Pending() const { return state_ != State::Ground; }

  // Decoded bytes, oldest first.
  bool HasBytes() const { return !bytes_.empty(); }
  uint8_t TakeByte();
  void DiscardBytes() { bytes_.clear(); }
  // True once Ctrl+C (the Ctrl-Break of this keyboard) was seen; cleared by the call.
  bool TakeBreak();

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3 };

  void FeedGround(TerminalKey key, bool ctrlHeld);
  void FeedCharacter(int ch);
  void FeedKeyCode(int code, bool ctrlHeld);
  void PushExtended(uint8_t scanCode);
  void FinishCsi(char final);
  void FinishSs3(char final);

  State state_ = State::Ground;
  std::string parameters_;  // what a CSI sequence carried between "[" and its final byte
  bool breakSeen_ = false;
  std::map<int, uint8_t> keyCodes_;
  std::deque<uint8_t> bytes_;
};

}  // namespace tagmora
