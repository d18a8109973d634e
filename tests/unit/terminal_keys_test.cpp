// Key decoding of the terminal platform: curses keys and characters in, DOS key bytes out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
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
// The bytes a UTF-8 terminal sends for `text`.
std::vector<TerminalKey> Typed(std::string_view text) {
  std::vector<TerminalKey> keys;
  for (const char ch : text) keys.push_back(Char(static_cast<unsigned char>(ch)));
  return keys;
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
  std::vector<TerminalKey> keys;
  Bytes expected;
};

class SingleKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SingleKey, DecodesToDosBytes) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  for (const TerminalKey& key : c.keys) decoder.Feed(key);
  decoder.Timeout();
  EXPECT_EQ(Drain(decoder), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SingleKey,
    ::testing::Values(
        KeyCase{"letter", {Char('a')}, {'a'}}, KeyCase{"digit", {Char('7')}, {'7'}},
        KeyCase{"carriage return", {Char('\r')}, {13}}, KeyCase{"line feed", {Char('\n')}, {13}},
        KeyCase{"keypad enter", {Code(KEY_ENTER)}, {13}}, KeyCase{"delete byte", {Char(127)}, {8}},
        KeyCase{"ctrl h", {Char(8)}, {8}}, KeyCase{"backspace key", {Code(KEY_BACKSPACE)}, {8}},
        KeyCase{"tab", {Char('\t')}, {9}}, KeyCase{"ctrl at", {Char(0)}, {0, 3}},
        KeyCase{"e acute", Typed("\xC3\xA9"), {0x82}}, KeyCase{"pound sign", Typed("\xC2\xA3"), {0x9C}},
        KeyCase{"box corner", Typed("\xE2\x94\x8C"), {0xDA}},
        // Glyphs that code page 437 keeps below 80h would act as control keys (♪ is 0Dh).
        KeyCase{"eighth note", Typed("\xE2\x99\xAA"), {}},
        KeyCase{"left arrow glyph", Typed("\xE2\x86\x90"), {}},
        KeyCase{"euro sign", Typed("\xE2\x82\xAC"), {}}, KeyCase{"cjk", Typed("\xE4\xB8\xAD"), {}},
        KeyCase{"emoji", Typed("\xF0\x9F\x98\x80"), {}}, KeyCase{"F1", {Code(KEY_F(1))}, {0, 59}},
        KeyCase{"F8", {Code(KEY_F(8))}, {0, 66}}, KeyCase{"F10", {Code(KEY_F(10))}, {0, 68}},
        KeyCase{"shift F1", {Code(KEY_F(13))}, {0, 84}}, KeyCase{"shift F10", {Code(KEY_F(22))}, {0, 93}},
        KeyCase{"home", {Code(KEY_HOME)}, {0, 71}}, KeyCase{"up", {Code(KEY_UP)}, {0, 72}},
        KeyCase{"page up", {Code(KEY_PPAGE)}, {0, 73}}, KeyCase{"left", {Code(KEY_LEFT)}, {0, 75}},
        KeyCase{"right", {Code(KEY_RIGHT)}, {0, 77}}, KeyCase{"end", {Code(KEY_END)}, {0, 79}},
        KeyCase{"down", {Code(KEY_DOWN)}, {0, 80}}, KeyCase{"page down", {Code(KEY_NPAGE)}, {0, 81}},
        KeyCase{"insert", {Code(KEY_IC)}, {0, 82}}, KeyCase{"delete", {Code(KEY_DC)}, {0, 83}},
        KeyCase{"vt220 find", {Code(KEY_FIND)}, {0, 71}},
        KeyCase{"vt220 select", {Code(KEY_SELECT)}, {0, 79}}, KeyCase{"mouse", {Code(KEY_MOUSE)}, {}},
        KeyCase{"unknown code", {Code(0x7FF)}, {}}),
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
      {"leading zeros", "[0003~", {0, scan::Del}},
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
      {"alt end", "[1;3F", {}},
      {"ctrl up", "[1;5A", {}},
      {"paste start", "[200~", {}},
      {"private csi", "[?1u", {}},
      {"keypad ss3", "Ow", {}},
      {"console unknown", "[[X", {}},
      {"alt letter", "n", {}},
      // Numbers no key has, up to ones that would not fit in an int, and sequences too long
      // to be a key's even where what they begin with is one.
      {"large number", "[99999~", {}},
      {"twelve digits", "[123456789012~", {}},
      {"twelve digit modifier", "[1;123456789012F", {}},
      {"twenty digits", "[99999999999999999999~", {}},
      {"long with a key's start", "[00000000000000003~", {}},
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

// A byte that is not UTF-8 (a stray byte, a cut-off character, an overlong form, a surrogate)
// is dropped with the bell, and the keys around it come through.
TEST(KeyDecoder, BytesThatAreNotUtf8AreDroppedWithTheBell) {
  struct Case {
    const char* name;
    std::vector<TerminalKey> keys;
    Bytes expected;
    int bells;
  };
  auto with = [](std::vector<TerminalKey> keys, std::initializer_list<TerminalKey> more) {
    keys.insert(keys.end(), more);
    return keys;
  };
  const Case cases[] = {
      {"lead byte then Up", with(Typed("\xE1"), {Code(KEY_UP)}), {0, scan::Up}, 1},
      {"lead byte then F1", with(Typed("\xC3"), {Code(KEY_F(1))}), {0, scan::F1}, 1},
      {"ff then a letter", Typed("\xFFx"), {'x'}, 1},
      {"lead byte then a letter", Typed("\xC3x"), {'x'}, 1},
      {"stray continuation", Typed("\x80"), {}, 1},
      {"lead byte at the timeout", Typed("\xE1\x80"), {}, 1},
      {"then a good character", Typed("\xFF\xC3\xA9"), {0x82}, 1},
      {"lead byte then escape sequence",
       with(Typed("\xE1"), {Char(27), Char('['), Char('A')}),
       {0, scan::Up},
       1},
      {"overlong slash", Typed("\xC0\xAF"), {}, 2},
      {"overlong three bytes", Typed("\xE0\x80\xAF"), {}, 3},
      {"surrogate", Typed("\xED\xA0\x80"), {}, 3},
      {"above 10FFFF", Typed("\xF4\x90\x80\x80"), {}, 4},
      {"f5", Typed("\xF5"), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const TerminalKey& key : c.keys) decoder.Feed(key);
    decoder.Timeout();
    EXPECT_EQ(Drain(decoder), c.expected);
    EXPECT_EQ(decoder.TakeBells(), c.bells);
    EXPECT_EQ(decoder.TakeBells(), 0);
  }
}

// `count` characters of a pasted text: the letters a to z over and over.
std::string Letters(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The buffer holds 256 keys, an extended key counting as one: any paste into a field comes
// through whole. What does not fit is dropped with the bell. A key leaves the buffer when its
// first byte is read.
TEST(KeyDecoder, TheBufferHoldsAPasteOfUpTo256Keys) {
  struct Case {
    const char* name;
    std::vector<TerminalKey> keys;
    size_t takeFirst;  // bytes read before the rest of the keys come
    std::vector<TerminalKey> more;
    Bytes expected;  // what is left after takeFirst
    int bells;
  };
  const Case cases[] = {
      {"a 24-character title",
       Typed("DOS 6.22 VIA CUPS-PDF 24"),
       0,
       {},
       BytesOf("DOS 6.22 VIA CUPS-PDF 24"),
       0},
      {"256 keys", Typed(Letters(256)), 0, {}, BytesOf(Letters(256)), 0},
      {"a paste beyond the bound", Typed(Letters(2000)), 0, {}, BytesOf(Letters(256)), 2000 - 256},
      {"extended keys", std::vector<TerminalKey>(257, Code(KEY_F(1))), 2 * 255, {}, Bytes{0, scan::F1}, 1},
      {"room after a read", Typed(Letters(256)), 1, Typed("!?"), BytesOf(Letters(256).substr(1) + "!"), 1},
      {"half-read extended key", std::vector<TerminalKey>(256, Code(KEY_UP)), 1, Typed("x"),
       [] {
         Bytes bytes{scan::Up};
         for (int i = 0; i < 255; ++i) bytes.insert(bytes.end(), {0, scan::Up});
         bytes.push_back('x');
         return bytes;
       }(),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const TerminalKey& key : c.keys) decoder.Feed(key);
    for (size_t i = 0; i < c.takeFirst; ++i) decoder.TakeByte();
    for (const TerminalKey& key : c.more) decoder.Feed(key);
    EXPECT_EQ(Drain(decoder), c.expected);
    EXPECT_EQ(decoder.TakeBells(), c.bells);
  }
}

TEST(KeyDecoder, CtrlCIsSeenWhenTheBufferIsFull) {
  KeyDecoder decoder;
  for (const TerminalKey& key : Typed(Letters(300))) decoder.Feed(key);
  decoder.Feed(Char(3));
  EXPECT_TRUE(decoder.TakeBreak());
}

// A paste the terminal brackets (ESC [ 200 ~ ... ESC [ 201 ~) is text: no key inside it acts.
std::vector<TerminalKey> Bracketed(std::string_view text) {
  return Typed("\x1b[200~" + std::string(text) + "\x1b[201~");
}

TEST(KeyDecoder, ABracketedPasteIsTextThatNeverActs) {
  const struct {
    const char* name;
    std::vector<TerminalKey> keys;
    Bytes expected;
  } cases[] = {
      {"a title", Bracketed("DOS 6.22 VIA CUPS-PDF"), BytesOf("DOS 6.22 VIA CUPS-PDF")},
      // Lines are joined by one blank; a line break at either end does not accept the field.
      {"line breaks", Bracketed("\r\nDOS 6.22\r\n\nVIA\rCUPS\n\r\n"), BytesOf("DOS 6.22 VIA CUPS")},
      {"a line break alone", Bracketed("\r"), {}},
      {"tabs", Bracketed("A\tB"), BytesOf("A B")},
      {"control characters", Bracketed(std::string("A\x01\x08\x7f\x1a\0B", 7)), BytesOf("AB")},
      {"escape sequences and a lone Escape",
       Bracketed("A\x1b[A\x1bOP\x1b[1;5F\x1b\x1b"
                 "B"),
       BytesOf("AB")},
      {"code page 437 letters", Bracketed("caf\xc3\xa9 \xe2\x98\xba"), Bytes{'c', 'a', 'f', 0x82, ' '}},
      {"after its end, keys act again",
       [] {
         std::vector<TerminalKey> keys = Bracketed("AB\r");
         for (const TerminalKey& key : Typed("\r\x1b[A")) keys.push_back(key);
         return keys;
       }(),
       Bytes{'A', 'B', key::Enter, 0, scan::Up}},
      {"beyond the bound", Bracketed(Letters(300)), BytesOf(Letters(256))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const TerminalKey& key : c.keys) decoder.Feed(key);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Drain(decoder), c.expected);
  }
}

TEST(KeyDecoder, ABracketedPasteReadInPiecesStaysText) {
  KeyDecoder decoder;
  // Key codes curses made of pasted bytes act no more than the bytes.
  for (const TerminalKey& key : Typed("\x1b[200~DOS\r")) decoder.Feed(key);
  decoder.Feed(Code(KEY_UP));
  decoder.Feed(Code(KEY_ENTER));
  // The rest comes later, after a read found nothing waiting.
  decoder.Timeout();
  for (const TerminalKey& key : Typed("6.22\x1b[201~")) decoder.Feed(key);
  EXPECT_EQ(Drain(decoder), BytesOf("DOS 6.22"));
  EXPECT_EQ(decoder.TakeBells(), 0);
}

TEST(KeyDecoder, CtrlCInsideABracketedPasteStillBreaks) {
  KeyDecoder decoder;
  // A paste whose end never comes must not leave the user without a way out.
  for (const TerminalKey& key : Typed("\x1b[200~AB\x03")) decoder.Feed(key);
  EXPECT_TRUE(decoder.TakeBreak());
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
