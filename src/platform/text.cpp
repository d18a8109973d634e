#include "platform/text.h"

namespace tagmora {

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
