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
  const char* sequence;  // after the Escape
  Bytes expected;
};

std::vector<TerminalKey> Escaped(const char* sequence) {
  std::vector<TerminalKey> keys = {Char(27)};
  for (const char* p = sequence; *p != '\0'; ++p) keys.push_back(Char(static_cast<unsigned char>(*p)));
  return keys;
}

Bytes DecodeAll(const std::vector<TerminalKey>& keys) {
  KeyDecoder decoder;
  for (const TerminalKey& key : keys) decoder.Feed(key);
  decoder.Timeout();
  return Drain(decoder);
}

// A TERM that does not match the terminal leaves sequences undecoded by terminfo; the
// common forms of PC keys still decode, and each is followed by 'x' to show that nothing
// of the sequence leaks out as characters.
TEST(KeyDecoder, CommonSequencesDecodeWithoutTerminfo) {
  const std::vector<SequenceCase> cases = {
      {"csi up", "[A", {0, scan::Up}},
      {"ss3 down", "OB", {0, scan::Down}},
      {"csi home", "[H", {0, scan::Home}},
      {"ss3 end", "OF", {0, scan::End}},
      {"vt home", "[1~", {0, scan::Home}},
      {"vt end", "[4~", {0, scan::End}},
      {"rxvt end", "[8~", {0, scan::End}},
      {"delete", "[3~", {0, scan::Del}},
      {"page down", "[6~", {0, scan::PgDn}},
      {"ss3 F1", "OP", {0, scan::F1}},
      {"vt F5", "[15~", {0, scan::F5}},
      {"vt F10", "[21~", {0, scan::F10}},
      {"console F1", "[[A", {0, scan::F1}},
      {"console F5", "[[E", {0, scan::F5}},
      {"ctrl end", "[1;5F", {0, scan::CtrlEnd}},
      {"ctrl home", "[1;5H", {0, scan::CtrlHome}},
      {"ctrl left", "[1;5D", {0, scan::CtrlLeft}},
      {"ctrl right", "[1;5C", {0, scan::CtrlRight}},
      {"shift F1", "[1;2P", {0, scan::ShiftF1}},
      {"shift F10", "[21;2~", {0, scan::ShiftF1 + 9}},
      {"shift tab", "[Z", {0, 15}},
  };
  for (const SequenceCase& c : cases) {
    std::vector<TerminalKey> keys = Escaped(c.sequence);
    keys.push_back(Char('x'));
    Bytes expected = c.expected;
    expected.push_back('x');
    EXPECT_EQ(DecodeAll(keys), expected) << c.name;
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  const std::vector<SequenceCase> cases = {
      {"alt end", "[1;3F", {}},    {"ctrl up", "[1;5A", {}}, {"paste start", "[200~", {}},
      {"private csi", "[?1u", {}}, {"keypad ss3", "Ow", {}}, {"console unknown", "[[X", {}},
      {"alt letter", "n", {}},
  };
  for (const SequenceCase& c : cases) {
    std::vector<TerminalKey> keys = Escaped(c.sequence);
    keys.push_back(Char('x'));
    EXPECT_EQ(DecodeAll(keys), (Bytes{'x'})) << c.name;
  }
}

TEST(KeyDecoder, EscapesThatEndOddly) {
  EXPECT_EQ(DecodeAll({Char(27), Char(27)}), (Bytes{27, 27}));
  EXPECT_EQ(DecodeAll({Char(27), Code(KEY_UP), Char('x')}), (Bytes{'x'}));  // Alt+Up
  EXPECT_EQ(DecodeAll({Char(27), Char('['), Char('1')}), (Bytes{}));        // cut off
  EXPECT_EQ(DecodeAll({Char(27), Char('['), Char('1'), Char(27)}), (Bytes{27}));
  EXPECT_EQ(DecodeAll({Char(27), Char('['), Char('9'), Char('9'), Code(KEY_F(1))}), (Bytes{}));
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
