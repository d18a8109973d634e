// Key decoding of the terminal platform: curses keys and characters in, DOS key bytes out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal/curses_api.h"
#include "platform/terminal/key_decoder.h"

namespace tagmora {
namespace {

using Bytes = std::vector<int>;

TerminalKey Char(int ch) {
  return {false, ch};
}
TerminalKey Code(int code) {
  return {true, code};
}

Bytes Drain(KeyDecoder& decoder) {
  Bytes bytes;
  while (decoder.HasBytes()) bytes.push_back(decoder.TakeByte());
  return bytes;
}

Bytes Decode(std::initializer_list<TerminalKey> keys, bool ctrlHeld = false) {
  KeyDecoder decoder;
  for (const TerminalKey& key : keys) decoder.Feed(key, ctrlHeld);
  decoder.Timeout();
  return Drain(decoder);
}

struct KeyCase {
  const char* name;
  TerminalKey key;
  Bytes expected;
};

class SingleKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SingleKey, DecodesToDosBytes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Decode({c.key}), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SingleKey,
    ::testing::Values(KeyCase{"letter", Char('a'), {'a'}}, KeyCase{"digit", Char('7'), {'7'}},
                      KeyCase{"carriage return", Char('\r'), {13}}, KeyCase{"line feed", Char('\n'), {13}},
                      KeyCase{"keypad enter", Code(KEY_ENTER), {13}}, KeyCase{"delete byte", Char(127), {8}},
                      KeyCase{"ctrl h", Char(8), {8}}, KeyCase{"backspace key", Code(KEY_BACKSPACE), {8}},
                      KeyCase{"tab", Char('\t'), {9}}, KeyCase{"ctrl at", Char(0), {0, 3}},
                      KeyCase{"e acute", Char(0xE9), {0x82}}, KeyCase{"pound sign", Char(0xA3), {0x9C}},
                      KeyCase{"box corner", Char(0x250C), {0xDA}},
                      // Glyphs that code page 437 keeps below 80h would act as control keys (♪ is 0Dh).
                      KeyCase{"eighth note", Char(0x266A), {}}, KeyCase{"left arrow glyph", Char(0x2190), {}},
                      KeyCase{"euro sign", Char(0x20AC), {}}, KeyCase{"cjk", Char(0x4E2D), {}},
                      KeyCase{"F1", Code(KEY_F(1)), {0, 59}}, KeyCase{"F8", Code(KEY_F(8)), {0, 66}},
                      KeyCase{"F10", Code(KEY_F(10)), {0, 68}}, KeyCase{"shift F1", Code(KEY_F(13)), {0, 84}},
                      KeyCase{"shift F10", Code(KEY_F(22)), {0, 93}},
                      KeyCase{"home", Code(KEY_HOME), {0, 71}}, KeyCase{"up", Code(KEY_UP), {0, 72}},
                      KeyCase{"page up", Code(KEY_PPAGE), {0, 73}}, KeyCase{"left", Code(KEY_LEFT), {0, 75}},
                      KeyCase{"right", Code(KEY_RIGHT), {0, 77}}, KeyCase{"end", Code(KEY_END), {0, 79}},
                      KeyCase{"down", Code(KEY_DOWN), {0, 80}},
                      KeyCase{"page down", Code(KEY_NPAGE), {0, 81}},
                      KeyCase{"insert", Code(KEY_IC), {0, 82}}, KeyCase{"delete", Code(KEY_DC), {0, 83}},
                      KeyCase{"vt220 find", Code(KEY_FIND), {0, 71}},
                      KeyCase{"vt220 select", Code(KEY_SELECT), {0, 79}},
                      KeyCase{"mouse", Code(KEY_MOUSE), {}}, KeyCase{"unknown code", Code(0x7FF), {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(KeyDecoder, CtrlHeldGivesTheCtrlFormsOfHomeEndLeftRight) {
  EXPECT_EQ(Decode({Code(KEY_END)}, true), (Bytes{0, scan::CtrlEnd}));
  EXPECT_EQ(Decode({Code(KEY_HOME)}, true), (Bytes{0, scan::CtrlHome}));
  EXPECT_EQ(Decode({Code(KEY_LEFT)}, true), (Bytes{0, scan::CtrlLeft}));
  EXPECT_EQ(Decode({Code(KEY_RIGHT)}, true), (Bytes{0, scan::CtrlRight}));
  // Keys without a Ctrl form of their own stay as they are.
  EXPECT_EQ(Decode({Code(KEY_UP)}, true), (Bytes{0, scan::Up}));
  EXPECT_EQ(Decode({Char('x')}, true), (Bytes{'x'}));
}

TEST(KeyDecoder, KeyCodesBoundAtRunTimeDecode) {
  KeyDecoder decoder;
  decoder.BindKeyCode(0x1000, scan::CtrlEnd);
  decoder.Feed(Code(0x1000));
  EXPECT_EQ(Drain(decoder), (Bytes{0, scan::CtrlEnd}));
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed(Char(27));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.HasBytes());
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Drain(decoder), (Bytes{27}));
}

struct SequenceCase {
  const char* name;
  std::vector<TerminalKey> keys;
  Bytes expected;
};

// Sequences that terminfo did not decode must vanish whole: no stray letters from their tails.
TEST(KeyDecoder, UndecodedSequencesAreDroppedWhole) {
  const std::vector<SequenceCase> cases = {
      {"two escapes", {Char(27), Char(27)}, {27, 27}},
      {"csi with parameters",
       {Char(27), Char('['), Char('1'), Char(';'), Char('3'), Char('F'), Char('x')},
       {'x'}},
      {"csi without parameters", {Char(27), Char('['), Char('Z'), Char('x')}, {'x'}},
      {"csi tilde", {Char(27), Char('['), Char('2'), Char('9'), Char('~'), Char('x')}, {'x'}},
      {"console function key", {Char(27), Char('['), Char('['), Char('E'), Char('x')}, {'x'}},
      {"ss3", {Char(27), Char('O'), Char('w'), Char('x')}, {'x'}},
      {"alt letter", {Char(27), Char('n'), Char('x')}, {'x'}},
      {"alt arrow", {Char(27), Code(KEY_UP), Char('x')}, {'x'}},
      {"cut-off csi", {Char(27), Char('['), Char('1')}, {}},
      {"broken csi then escape", {Char(27), Char('['), Char('1'), Char(27)}, {27}},
      {"sequence then key", {Char(27), Char('['), Char('A'), Code(KEY_F(1))}, {0, 59}},
  };
  for (const SequenceCase& c : cases) {
    KeyDecoder decoder;
    for (const TerminalKey& key : c.keys) decoder.Feed(key);
    decoder.Timeout();
    EXPECT_EQ(Drain(decoder), c.expected) << c.name;
  }
}

TEST(KeyDecoder, CtrlCIsABreakNotAKey) {
  KeyDecoder decoder;
  decoder.Feed(Char('a'));
  decoder.Feed(Char(3));
  decoder.Feed(Char('b'));
  EXPECT_TRUE(decoder.TakeBreak());
  EXPECT_FALSE(decoder.TakeBreak());
  EXPECT_EQ(Drain(decoder), (Bytes{'a', 'b'}));
}

}  // namespace
}  // namespace tagmora
