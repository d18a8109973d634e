#include "platform/text.h"

namespace tagmora {

namespace {

char LowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (LowerAscii(tail[i]) != LowerAscii(end[i])) return false;
  }
  return true;
}

namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// -1, 0 or 1 as a is before, the same as or after b in natural order, case and leading zeros aside.
int NaturalCompare(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      size_t endA = i, endB = j;
      while (endA < a.size() && IsDigit(a[endA])) ++endA;
      while (endB < b.size() && IsDigit(b[endB])) ++endB;
      if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
      if (const int order = a.substr(i, endA - i).compare(b.substr(j, endB - j)); order != 0) {
        return order < 0 ? -1 : 1;
      }
      i = endA;
      j = endB;
      continue;
    }
    const auto x = static_cast<unsigned char>(LowerAscii(a[i])),
               y = static_cast<unsigned char>(LowerAscii(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  const int order = NaturalCompare(a, b);
  return order != 0 ? order < 0 : a < b;
}

Text ExpandFields(std::string_view pattern, std::initializer_list<TextField> fields) {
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
