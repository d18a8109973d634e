#include "model/file_mask.h"

#include <algorithm>

namespace tagmora {
namespace {

bool IsLowerCase(char ch) {
  return ch >= 'a' && ch <= 'z';
}

}  // namespace

Text StoredMask(std::string_view typed) {
  Text mask(typed.empty() ? kEveryFileMask : typed);
  for (char& ch : mask) {
    if (IsLowerCase(ch)) ch = static_cast<char>(ch - 'a' + 'A');
  }
  return mask;
}

bool IsStoredMask(std::string_view mask) {
  return !mask.empty() && mask.size() <= kFileMaskMax && std::ranges::all_of(mask, [](char ch) {
    return TypedIntoField(static_cast<uint8_t>(ch)) && !IsLowerCase(ch);
  });
}

}  // namespace tagmora
