#pragma once
// Texts are code page 437 bytes. A field of the program keeps at most its declared number of
// characters; storing a longer text cuts it without notice.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tagmora {

using Text = std::string;

// The characters typing puts into a field: printable ASCII.
constexpr bool TypedIntoField(uint8_t ch) {
  return ch >= 0x20 && ch <= 0x7E;
}

inline Text Cut(std::string_view text, size_t maximum) {
  return Text(text.substr(0, maximum));
}

constexpr char LowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// True when `text` ends with `end`, ASCII letters of either case being the same.
constexpr bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (LowerAscii(tail[i]) != LowerAscii(end[i])) return false;
  }
  return true;
}
// True when the two are the same text, ASCII letters of either case being the same.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EndsWithNoCase(a, b);
}

// A placeholder of a message template ("{mask}") and what stands in its place.
struct TextField {
  std::string_view placeholder;
  std::string_view value;
};

// The pattern with every placeholder replaced. Only the pattern is searched, so a value that
// happens to contain a brace stays as it is.
inline Text ExpandFields(std::string_view pattern, std::initializer_list<TextField> fields) {
  Text out;
  size_t i = 0;
  while (i < pattern.size()) {
    bool expanded = false;
    for (const TextField& field : fields) {
      if (pattern.substr(i, field.placeholder.size()) == field.placeholder) {
        out += field.value;
        i += field.placeholder.size();
        expanded = true;
        break;
      }
    }
    if (!expanded) out += pattern[i++];
  }
  return out;
}

}  // namespace tagmora
