#pragma once
// How `find` matches names: a pattern holding "*", "?" or "." is a DOS mask, matched against the
// 8.3 name the DOS way; any other is a word, which finds the names one of whose words begins with
// it. A name's words are its runs of letters and digits, in capitals, of the 8.3 name and the
// long name alike ("Tetris Classic.txt": TETRIS, CLASSIC, TXT).
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_mask.h"

namespace tagmora {

bool IsMask(std::string_view pattern);

// The words of the two names (UTF-8), each once.
std::vector<std::string> NameWords(std::string_view name, std::string_view longName);

// A pattern's word as the words of names are kept: in capitals.
std::string WordKey(std::string_view word);

// Whether one of `words` begins with `key`.
bool AnyWordBegins(const std::vector<std::string>& words, std::string_view key);

// The part of the names' index a mask's matches lie in: those of one extension whose base
// begins with `basePrefix`, those whose base begins with it, or (a mask that begins with "?" or
// "*" in both parts) every name.
struct MaskRange {
  enum class By { Extension, Base, Everything } by = By::Everything;
  std::string extension;   // By::Extension: the whole extension (UTF-8)
  std::string basePrefix;  // what every matching base begins with (UTF-8)
};
MaskRange RangeOf(const DosMask& mask);

// The end of the range of texts that begin with `prefix`, for "text >= prefix AND text < end".
std::string PrefixEnd(const std::string& prefix);

// The two parts of a DOS name as the index keeps them (UTF-8, no padding): "TETRIS", "EXE".
void NameParts(std::string_view utf8Name, std::string& base, std::string& extension);

}  // namespace tagmora
