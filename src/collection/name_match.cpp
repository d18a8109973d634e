#include "collection/name_match.h"

#include <algorithm>

#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

bool IsWordByte(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AddWords(std::string_view name, std::vector<std::string>& words) {
  for (size_t i = 0; i < name.size();) {
    if (!IsWordByte(name[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < name.size() && IsWordByte(name[end])) ++end;
    std::string word = WordKey(name.substr(i, end - i));
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    i = end;
  }
}

// The literal characters a padded part begins with, before its first "?", without padding.
std::string Literal(const char* part, size_t width) {
  size_t length = 0;
  while (length < width && part[length] != '?') ++length;
  while (length > 0 && part[length - 1] == ' ') --length;
  return Utf8FromCp437(std::string_view(part, length));
}

}  // namespace

bool IsMask(std::string_view pattern) {
  return pattern.find_first_of("*?.") != std::string_view::npos;
}

std::string WordKey(std::string_view word) {
  std::string key(word);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::vector<std::string> NameWords(std::string_view name, std::string_view longName) {
  std::vector<std::string> words;
  AddWords(name, words);
  AddWords(longName, words);
  return words;
}

bool AnyWordBegins(const std::vector<std::string>& words, std::string_view key) {
  return std::any_of(words.begin(), words.end(),
                     [key](const std::string& word) { return word.starts_with(key); });
}

MaskRange RangeOf(const DosMask& mask) {
  const PaddedName& pattern = mask.Pattern();
  MaskRange range;
  range.basePrefix = Literal(pattern.data(), 8);
  const std::string_view extension(pattern.data() + 8, 3);
  if (extension.find('?') == std::string_view::npos) {
    range.by = MaskRange::By::Extension;
    range.extension = Literal(pattern.data() + 8, 3);
  } else if (!range.basePrefix.empty()) {
    range.by = MaskRange::By::Base;
  }
  return range;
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
