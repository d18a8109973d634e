#pragma once
// Assembles characters from the bytes of a UTF-8 terminal, one byte at a time. Strict, as the
// standard asks: overlong forms, surrogates and values above 10FFFFh are invalid, and so is a
// continuation byte that no lead byte announced. Pure: no I/O.
#include <cstdint>

namespace tagmora {

class Utf8Decoder {
 public:
  enum class Step {
    More,       // the byte belongs to a character that is not complete yet
    Character,  // a character is complete: Value()
    Invalid,    // the byte starts no character and continues none: dropped
    CutOff,     // the byte does not continue the character begun: that one is dropped, and the
                // byte was not taken (feed it again)
  };

  Step Feed(uint8_t byte);
  char32_t Value() const { return value_; }
  // A character has begun and is not complete.
  bool Partial() const { return needed_ > 0; }
  // Drops a character that has begun; tells whether there was one.
  bool Abandon();

 private:
  char32_t value_ = 0;
  int needed_ = 0;  // continuation bytes still to come
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;  // the range the next continuation byte must lie in
};

}  // namespace tagmora
