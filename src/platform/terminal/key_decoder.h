#pragma once
// Turns keys as curses delivers them (in keypad mode: key codes, and the terminal's UTF-8
// bytes one by one) into the bytes a DOS program reads: a character, or 0 followed by the BIOS
// scan code. Pure: no curses calls, no clock. Time is told by Timeout(), which the caller
// sends when no input followed an Escape or the first bytes of a character at once.
// Escape sequences that terminfo left undecoded (a TERM that does not match the terminal)
// are decoded here when they are one of the common xterm, tmux or console forms of a PC key,
// and dropped whole otherwise. A byte that is not UTF-8 is dropped and rings the bell.
//
// Decoded keys wait in a buffer of 256 keys, room for any paste that fits the longest field
// many times over: a key that does not fit is dropped and rings the bell. Ctrl+C is no key: it
// is told apart, ahead of the buffer.
//
// A bracketed paste (ESC [ 200 ~ text ESC [ 201 ~, sent by a terminal the program asked for
// them) is text, never keys that act: its characters are typed as they are; a line break
// between two lines is one blank, and those before the first text or after the last are
// dropped, so a paste never accepts a field; a tab is a blank; other control characters
// (Escape too), escape sequences and key codes inside it are dropped. Ctrl+C inside it still
// breaks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/terminal/utf8_decoder.h"

namespace tagmora {

// What one curses read returned: a key code, or one byte of the terminal's input.
struct TerminalKey {
  bool isKeyCode = false;
  int value = 0;
};

class KeyDecoder {
 public:
  static constexpr size_t kBufferKeys = 256;

  KeyDecoder();

  // Binds a key code that terminfo assigns at run time (extended capabilities such as
  // kEND5) to a scan code.
  void BindKeyCode(int code, uint8_t scanCode);

  // One key. `ctrlHeld`: the keyboard reports Ctrl held (the Linux console, which sends the
  // same bytes for End and Ctrl+End); it turns Home, End, Left and Right into their Ctrl forms.
  void Feed(TerminalKey key, bool ctrlHeld = false);
  // Nothing came right after the last key: a lone Escape is the Escape key; a cut-off
  // sequence or character is dropped.
  void Timeout();
  // An Escape, the start of a sequence or the first bytes of a character wait for Timeout()
  // or more input.
  bool Pending() const { return state_ != State::Ground || utf8_.Partial(); }
  // The first bytes of a character wait: the rest is due at once.
  bool InCharacter() const { return utf8_.Partial(); }

  // Decoded bytes, oldest first. An extended key leaves the buffer when its 0 is taken; its
  // scan code is the next byte.
  bool HasBytes() const { return pendingScan_ >= 0 || !keys_.empty(); }
  uint8_t TakeByte();
  void DiscardBytes();
  // True once Ctrl+C (the Ctrl-Break of this keyboard) was seen; cleared by the call.
  bool TakeBreak();
  // How often the bell is owed since the last call (a byte that is not UTF-8, a key that did
  // not fit in the buffer); cleared by the call.
  int TakeBells();

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3 };

  struct Key {
    uint8_t character;
    uint8_t scanCode;
  };

  void FeedDecoded(TerminalKey key, bool ctrlHeld);
  void FeedGround(TerminalKey key, bool ctrlHeld);
  void FeedCharacter(int ch);
  void FeedPasted(int ch);
  void FeedKeyCode(int code, bool ctrlHeld);
  void Push(Key key);
  void PushCharacter(uint8_t character) { Push({character, 0}); }
  // Keys that act (Escape, the extended keys): none come from inside a paste.
  void PushEscape();
  void PushExtended(uint8_t scanCode);
  void StartPaste(bool starts);
  void DropCharacter();
  void FinishCsi(char final);
  void FinishSs3(char final);

  State state_ = State::Ground;
  std::string parameters_;  // what a CSI sequence carried between "[" and its final byte
  bool parametersTooLong_ = false;
  Utf8Decoder utf8_;
  bool breakSeen_ = false;
  bool inPaste_ = false;
  bool pasteHasText_ = false;  // a character of the paste was typed
  bool pasteBreak_ = false;    // a line break after text: a blank if more text follows
  int bells_ = 0;
  std::map<int, uint8_t> keyCodes_;
  std::deque<Key> keys_;
  int pendingScan_ = -1;
};

}  // namespace tagmora
