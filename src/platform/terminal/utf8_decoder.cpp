#include "platform/terminal/utf8_decoder.h"

namespace tagmora {
namespace {

struct LeadByte {
  uint8_t first;
  uint8_t last;
  int continuations;
  uint8_t low;   // the range of the byte after the lead: it rules out overlong forms,
  uint8_t high;  // surrogates and values above 10FFFFh
};

constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

}  // namespace

Utf8Decoder::Step Utf8Decoder::Feed(uint8_t byte) {
  if (needed_ > 0) {
    if (byte < low_ || byte > high_) {
      Abandon();
      return Step::CutOff;
    }
    value_ = (value_ << 6) | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    return --needed_ > 0 ? Step::More : Step::Character;
  }
  if (byte < 0x80) {
    value_ = byte;
    return Step::Character;
  }
  for (const LeadByte& lead : kLeadBytes) {
    if (byte < lead.first || byte > lead.last) continue;
    needed_ = lead.continuations;
    value_ = byte & (0x3F >> lead.continuations);
    low_ = lead.low;
    high_ = lead.high;
    return Step::More;
  }
  return Step::Invalid;
}

bool Utf8Decoder::Abandon() {
  const bool begun = needed_ > 0;
  needed_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
  return begun;
}

}  // namespace tagmora
