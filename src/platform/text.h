#pragma once
// Texts are code page 437 bytes. A field of the program keeps at most its declared number of
// characters; storing a longer text cuts it without notice.
#include <string>
#include <string_view>

namespace tagmora {

using Text = std::string;

inline Text Cut(std::string_view text, size_t maximum) {
  return Text(text.substr(0, maximum));
}

}  // namespace tagmora
