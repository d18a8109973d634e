#include "collection/name_match.h"

#include <algorithm>

#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

bool IsWordByte(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string InCapitals(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) AppendUtf8(out, Capital(NextCodePoint(text, i)));
  return out;
}

void AddWords(std::string_view name, std::vector<std::string>& words) {
  for (size_t i = 0; i < name.size();) {
    if (!IsWordByte(name[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < name.size() && IsWordByte(name[end])) ++end;
    std::string word = InCapitals(name.substr(i, end - i));
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    i = end;
  }
}

// In a pair block of capital and small letters (U+0100, U+0101, ...), the capital of `c`: the one
// before it when the small letters lie at odd code points (`smallOdd`), or else at even ones.
char32_t Paired(char32_t c, bool smallOdd) {
  return (c & 1) == (smallOdd ? 1U : 0U) ? c - 1 : c;
}

// What a padded part of a mask asks, as GLOB says it: the padding dropped, a "?" that may match
// padding (one at the end) as "*", a "[" as itself.
void PartLookup(std::string_view part, std::string& glob, bool& exact, std::string* prefix,
                std::string* afterFirst) {
  size_t length = part.size();
  while (length > 0 && part[length - 1] == ' ') --length;
  part = part.substr(0, length);
  exact = part.find('?') == std::string_view::npos;
  const size_t literal = std::min(part.find('?'), part.size());
  if (prefix != nullptr) *prefix = Utf8FromCp437(part.substr(0, literal));
  if (afterFirst != nullptr && literal == 0 && part.size() > 1 && part[1] != '?') {
    *afterFirst = Utf8FromCp437(part.substr(1, std::min(part.find('?', 1), part.size()) - 1));
  }
  if (exact) {
    glob = Utf8FromCp437(part);
    return;
  }
  size_t last = part.size();
  while (last > 0 && part[last - 1] == '?') --last;
  glob.clear();
  for (const char c : part.substr(0, last)) {
    if (c == '?') {
      glob += '?';
    } else if (c == '[') {
      glob += "[[]";
    } else {
      glob += Utf8FromCp437(std::string_view(&c, 1));
    }
  }
  glob += '*';
}

}  // namespace

bool IsMask(std::string_view pattern) {
  return pattern.find_first_of("*?.") != std::string_view::npos;
}

DosMask FindMask(std::string_view pattern) {
  std::string bytes;
  for (size_t i = 0; i < pattern.size();) {
    const int byte = UnicodeToCp437(NextCodePoint(pattern, i));
    bytes += static_cast<char>(byte < 0 ? 0 : byte);  // no name holds a zero byte
  }
  return DosMask(bytes);
}

char32_t Capital(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  if (c == 0xB5) return 0x39C;  // micro sign: Greek capital mu
  if (c == 0xFF) return 0x178;
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (c == 0x138 || c == 0x149) return c;  // no capital, or one of two letters
    return Paired(c, (c < 0x139 || c > 0x148) && (c < 0x179 || c > 0x17E));
  }
  if (c >= 0x3AC && c <= 0x3CE) {
    if (c == 0x3AC) return 0x386;
    if (c <= 0x3AF) return c - 0x25;
    if (c == 0x3B0) return c;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c <= 0x3CB) return c - 0x20;
    return c == 0x3CC ? 0x38C : c - 0x3F;
  }
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return Paired(c, true);
  if (c >= 0x4C1 && c <= 0x4CE) return Paired(c, false);
  if (c == 0x4CF) return 0x4C0;
  return c;
}

std::vector<std::string> NameWords(std::string_view name, std::string_view longName) {
  std::vector<std::string> words;
  AddWords(name, words);
  AddWords(longName, words);
  return words;
}

std::vector<std::string> PatternWords(std::string_view pattern) {
  std::vector<std::string> words;
  AddWords(pattern, words);
  return words;
}

bool AnyWordBegins(const std::vector<std::string>& words, std::string_view key) {
  return std::any_of(words.begin(), words.end(),
                     [key](const std::string& word) { return word.starts_with(key); });
}

MaskLookup LookupOf(const DosMask& mask) {
  const PaddedName& pattern = mask.Pattern();
  MaskLookup lookup;
  PartLookup(std::string_view(pattern.data(), 8), lookup.base, lookup.baseExact, &lookup.basePrefix,
             &lookup.baseAfterFirst);
  PartLookup(std::string_view(pattern.data() + 8, 3), lookup.extension, lookup.extensionExact, nullptr,
             nullptr);
  return lookup;
}

std::string PrefixEnd(const std::string& prefix) {
  // Past every UTF-8 text that begins with the prefix.
  return prefix + "\xF4\x90";
}

void NameParts(std::string_view utf8Name, std::string& base, std::string& extension) {
  const size_t dot = utf8Name.find('.');
  base = std::string(utf8Name.substr(0, dot));
  extension = dot == std::string_view::npos ? "" : std::string(utf8Name.substr(dot + 1));
}

}  // namespace tagmora
