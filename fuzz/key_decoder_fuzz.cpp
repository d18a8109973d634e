// Key decoding of the terminal: any sequence of terminal bytes, key codes and time-outs, read in
// any order, bracketed pastes among them. The decoder must never overflow, never hold more than
// its 256 keys, and never hand out the 0 of an extended key without its scan code.
// fuzz-seconds: 30
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/curses_api.h"
#include "platform/terminal/key_decoder.h"

namespace {

// The key codes curses hands out for the keys the decoder knows, and some it does not.
constexpr int kKeyCodes[] = {KEY_UP,   KEY_DOWN,  KEY_LEFT,  KEY_RIGHT,  KEY_HOME,  KEY_END,
                             KEY_F(1), KEY_F(10), KEY_F(13), KEY_F(22),  KEY_ENTER, KEY_BACKSPACE,
                             KEY_DC,   KEY_BTAB,  KEY_MOUSE, KEY_RESIZE, KEY_F(30), 0x1000};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: pairs of bytes, an operation and its value. Operations 0 to 4 feed the value as a byte
// of input (the most common event), 5 a key code, 6 a time-out, 7 reads up to value % 32 bytes;
// bit 3 of the operation says Ctrl is held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagmora::KeyDecoder decoder;
  decoder.BindKeyCode(0x1000, 117);
  size_t scanCodesOwed = 0;  // the scan code of an extended key whose 0 was read
  auto take = [&](size_t count) {
    for (size_t i = 0; i < count && decoder.HasBytes(); ++i) {
      const uint8_t byte = decoder.TakeByte();
      if (scanCodesOwed > 0) {
        --scanCodesOwed;
      } else if (byte == 0) {
        Check(decoder.HasBytes());
        ++scanCodesOwed;
      }
    }
  };
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint8_t operation = data[i];
    const uint8_t value = data[i + 1];
    const bool ctrlHeld = (operation & 8) != 0;
    switch (operation & 7) {
      case 5: {
        const size_t index = value % (sizeof kKeyCodes / sizeof kKeyCodes[0] + 1);
        const int code = index < sizeof kKeyCodes / sizeof kKeyCodes[0] ? kKeyCodes[index] : KEY_MIN + value;
        decoder.Feed({true, code}, ctrlHeld);
        break;
      }
      case 6:
        decoder.Timeout();
        Check(!decoder.Pending());
        break;
      case 7: take(value % 32); break;
      default: decoder.Feed({false, value}, ctrlHeld); break;
    }
    decoder.TakeBreak();
    Check(decoder.TakeBells() >= 0);
  }
  // Everything left fits the buffer: 256 keys of at most two bytes, and a scan code owed.
  size_t left = 0;
  while (decoder.HasBytes()) {
    decoder.TakeByte();
    ++left;
  }
  Check(left <= 2 * tagmora::KeyDecoder::kBufferKeys + 1);
  return 0;
}
