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

// True when `text` ends with `end`, ASCII letters of either case being the same.
bool EndsWithNoCase(std::string_view text, std::string_view end);
// True when the two are the same text, ASCII letters of either case being the same.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EndsWithNoCase(a, b);
}

// A placeholder of a message template ("{mask}") and what stands in its place.
struct TextField {
  std::string_view placeholder;
  std::string_view value;
};

// The pattern with every placeholder replaced. Only the pattern is searched, so a value that
// happens to contain a brace stays as it is.
Text ExpandFields(std::string_view pattern, std::initializer_list<TextField> fields);

}  // namespace tagmora
