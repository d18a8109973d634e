#pragma once
// DOS names for host names. A host name that already is a valid 8.3 name is reported in
// upper case; any other name gets a unique alias "BASE~N.EXT" the way FAT drivers make them.
// Host names are arbitrary bytes: whatever they hold, the DOS name is printable code page 437.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/text.h"

namespace tagmora {

// A DOS name in its blank-padded directory form: 8 name characters, then 3 extension characters.
// "." and ".." keep their dots in the name part.
using PaddedName = std::array<char, 11>;

// Upper case as DOS folds it in code page 437 (accented small letters included).
uint8_t DosUpper(uint8_t byte);
Text DosUpper(std::string_view text);
// True for a byte DOS accepts in a file name, in either case.
bool IsDosNameChar(uint8_t byte);

// The host name as code page 437. Bytes that are not UTF-8, and characters without a code
// page 437 form, become 00h, which no DOS name may hold.
Text HostNameToCp437(std::string_view hostName);
// The upper-cased name when `name` (code page 437) is a valid 8.3 name, else empty.
Text ValidShortName(std::string_view name);
// Splits a DOS name into its padded form ("." and ".." included).
PaddedName PadDosName(std::string_view dosName);

// A set of padded DOS names, flat and open-addressed: a folder of 100,000 names costs a few
// megabytes and one probe per name.
class NameSet {
 public:
  // False when the name was already in the set.
  bool Insert(const PaddedName& name);

 private:
  size_t Find(const PaddedName& name) const;  // its slot, or the free slot where it belongs
  void Grow();

  std::vector<PaddedName> slots_;  // a free slot starts with 00h, which no DOS name does
  size_t count_ = 0;
};

// The DOS names of one directory, built in one pass over its host names in the host's order.
// Names that keep their own DOS name are known at once; aliases are handed out afterwards, so
// that no alias takes a valid short name that comes later in the directory. The names are
// unique within the directory and the same on every listing of an unchanged directory.
class ShortNameTable {
 public:
  // Takes the next host name. Returns its own DOS name (a valid short name that no earlier
  // name took in another case), or empty: the name then has the next alias index, and its
  // alias is known after Seal.
  Text Add(std::string_view hostName);
  // Hands out the aliases in listing order, once every name has been added.
  void Seal();
  // For a further listing of the sealed directory: the name's own DOS name, empty when it has
  // an alias.
  Text OwnName(std::string_view hostName) const;
  // The alias of the name that had `aliasIndex`; empty when there is no such index (the
  // directory changed since it was read).
  Text Alias(std::string_view hostName, size_t aliasIndex) const;

 private:
  struct PaddedHash {
    size_t operator()(const PaddedName& name) const {
      return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
    }
  };

  NameSet taken_;  // every own name and every alias handed out
  // Valid short names that repeat an earlier one in another case: they get aliases.
  std::unordered_set<std::string> repeated_;
  std::vector<PaddedName> bases_;  // base and extension of each alias, by index, until Seal
  std::vector<uint32_t> numbers_;  // the number of each alias, by index, after Seal
};

}  // namespace tagmora
