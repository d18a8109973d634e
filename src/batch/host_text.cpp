#include "batch/host_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tagmora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The characters outside ASCII the program's console lines hold (the fitting advice's ranges and
// sheet sizes among them), and how ASCII writes them.
struct AsciiForm {
  std::string_view character;  // UTF-8
  std::string_view ascii;
};
constexpr AsciiForm kAsciiForms[] = {
    {"\u2013", "-"},    {"\u2014", "--"}, {"\u00BC", " 1/4"}, {"\u00BD", " 1/2"},
    {"\u00BE", " 3/4"}, {"\u00D7", "x"},  {"\u2026", "..."},  {"\u2018", "'"},
    {"\u2019", "'"},    {"\u201C", "\""}, {"\u201D", "\""},
};

// Each byte as \xNN.
std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<uint8_t>(byte)));
    out += hex;
  }
  return out;
}

bool IsC0OrDelete(uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

// U+0080 to U+009F, whose UTF-8 form is C2 80 to C2 9F.
bool IsC1(std::string_view text, size_t i, size_t length) {
  return length == 2 && static_cast<uint8_t>(text[i]) == 0xC2 && static_cast<uint8_t>(text[i + 1]) <= 0x9F;
}

// Hands `take` the text piece by piece, in order: a well-formed UTF-8 character that is no
// control character (plain), or one that is (a C0 control or DEL, one byte; a C1 control, its
// two bytes), or a byte outside any well-formed sequence.
template <class Take>
void ForEachPiece(std::string_view text, Take take) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceAt(text, i);
    const size_t size = length == 0 ? 1 : length;
    const bool plain = length > 0 && !IsC0OrDelete(static_cast<uint8_t>(text[i])) && !IsC1(text, i, length);
    take(text.substr(i, size), plain);
    i += size;
  }
}

}  // namespace

size_t Utf8SequenceAt(std::string_view text, size_t i) {
  const auto byte = [text](size_t at) { return static_cast<uint8_t>(text[at]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  const uint8_t second = byte(i + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;  // overlong forms, surrogates, beyond U+10FFFF
  }
  return length;
}

std::string ConsoleText(std::string_view line, bool ascii) {
  if (ascii) return AsciiText(ConsoleText(line));
  std::string out;
  out.reserve(line.size());
  ForEachPiece(line, [&out](std::string_view piece, bool plain) {
    if (plain) {
      out += piece;
      return;
    }
    out += HexBytes(piece);
  });
  return out;
}

std::string AsciiText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceAt(text, i);
    if (length <= 1) {
      out += text[i++];
      continue;
    }
    const std::string_view character = text.substr(i, length);
    const auto* known = std::ranges::find(kAsciiForms, character, &AsciiForm::character);
    out += known != std::end(kAsciiForms) ? std::string(known->ascii) : HexBytes(character);
    i += length;
  }
  return out;
}

std::string CleanUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachPiece(text, [&out](std::string_view piece, bool plain) {
    const bool layout = piece == "\t" || piece == "\n" || piece == "\r";
    out += plain || layout ? piece : kReplacement;
  });
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out + "\"";
}

}  // namespace tagmora
