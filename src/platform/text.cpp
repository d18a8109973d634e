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
