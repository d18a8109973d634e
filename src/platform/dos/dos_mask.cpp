#include "platform/dos/dos_mask.h"

#include <algorithm>

namespace tagmora {
namespace {

// Writes one part of the mask into its padded field.
void FillPart(std::string_view part, char* field, size_t width) {
  for (size_t i = 0; i < part.size() && i < width; ++i) {
    if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    }
    field[i] = part[i];
  }
}

}  // namespace

DosMask::DosMask(std::string_view mask) {
  const Text upper = DosUpper(mask);
  if (upper == "." || upper == "..") {
    pattern_ = PadDosName(upper);
    return;
  }
  pattern_.fill(' ');
  const size_t dot = upper.find('.');
  const std::string_view text(upper);
  FillPart(text.substr(0, dot), pattern_.data(), 8);
  if (dot != std::string_view::npos) FillPart(text.substr(dot + 1), pattern_.data() + 8, 3);
}

bool DosMask::Matches(std::string_view dosName) const {
  return MatchesPadded(PadDosName(dosName));
}

bool DosMask::MatchesPadded(const PaddedName& name) const {
  for (size_t i = 0; i < name.size(); ++i) {
    if (pattern_[i] != '?' && pattern_[i] != name[i]) return false;
  }
  return true;
}

}  // namespace tagmora
