#pragma once
// How `find` matches names: a pattern holding "*", "?" or "." is a DOS mask, matched against the
// 8.3 name the DOS way; any other holds words, and finds the names one of whose words begins with
// each of them. The words of a name or a pattern are its runs of letters and digits (every
// character outside ASCII counts as a letter), of the 8.3 name and the long name alike, in
// capitals ("Brixel Classic.txt" and "brixel_classic": BRIXEL, CLASSIC). Capitals are those of
// A-Z and of the letters of Latin-1, Latin Extended-A, Greek (U+0386-U+03CE) and Cyrillic
// (U+0400-U+052F) that have a capital of one letter; the page's search folds the same letters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_mask.h"

namespace tagmora {

bool IsMask(std::string_view pattern);

// The DOS mask of a pattern (UTF-8) as find matches it: in code page 437, a character that has no
// place there (which no DOS name can hold) matching none, not any as a "?" would.
DosMask FindMask(std::string_view pattern);

// The words of the two names (UTF-8), each once.
std::vector<std::string> NameWords(std::string_view name, std::string_view longName);

// The words of a pattern that is no mask; none in one without a letter or digit ("", "--").
std::vector<std::string> PatternWords(std::string_view pattern);

// The character in capitals as words keep it (itself when it has none, or none of one letter).
char32_t Capital(char32_t character);

// Whether one of `words` begins with `key`.
bool AnyWordBegins(const std::vector<std::string>& words, std::string_view key);

// What a mask asks of a name's two parts (UTF-8, no padding, as the files table keeps them), in
// the terms of an SQL lookup: every name the mask matches meets it, and a few it does not (a "?"
// matches a padding blank, which GLOB cannot say), so the mask itself has the last word.
struct MaskLookup {
  std::string extension;  // exact: the whole extension; else a GLOB pattern ("*": any)
  bool extensionExact = false;
  std::string base;  // likewise for the base
  bool baseExact = false;
  std::string basePrefix;  // the literal characters every matching base begins with
  // For a base that begins with one "?" and then a literal ("?EPHYR"): the literal, which every
  // matching base holds from its second character on; else empty.
  std::string baseAfterFirst;
};
MaskLookup LookupOf(const DosMask& mask);

// The end of the range of texts that begin with `prefix`, for "text >= prefix AND text < end".
std::string PrefixEnd(const std::string& prefix);

// The two parts of a DOS name as the index keeps them (UTF-8, no padding): "BRIXEL", "EXE".
void NameParts(std::string_view utf8Name, std::string& base, std::string& extension);

}  // namespace tagmora
