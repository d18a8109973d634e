#pragma once
// DOS names for host names. A host name that already is a valid 8.3 name is reported in
// upper case; any other name gets a unique alias "BASE~N.EXT" the way FAT drivers make them.
// Host names are arbitrary bytes: whatever they hold, the DOS name is printable code page 437.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
// True when every byte of `part` is one DOS accepts in a file name (true for an empty part).
bool AllDosNameChars(std::string_view part);

// The host name as code page 437. Bytes that are not UTF-8, and characters without a code
// page 437 form, become 00h, which no DOS name may hold.
Text HostNameToCp437(std::string_view hostName);
// The upper-cased name when `name` (code page 437) is a valid 8.3 name, else empty.
Text ValidShortName(std::string_view name);
// Splits a DOS name into its padded form ("." and ".." included).
PaddedName PadDosName(std::string_view dosName);

// A set of padded DOS names, flat and open-addressed: 100,000 names cost a few megabytes and
// one probe per name.
class NameSet {
 public:
  // False when the name was already in the set.
  bool Insert(const PaddedName& name);
  bool Contains(const PaddedName& name) const;

 private:
  size_t Find(const PaddedName& name) const;  // its slot, or the free slot where it belongs
  void Grow();

  std::vector<PaddedName> slots_;  // a free slot starts with 00h, which no DOS name does
  size_t count_ = 0;
};

// Adds the host name to `names` when it is a valid short name holding "~". Aliases always hold
// "~", so these are the only names of a directory an alias can meet besides other aliases.
// Any other name costs a single scan for "~".
void AddTildeName(std::string_view hostName, NameSet& names);

// The DOS names of one directory, handed out one by one as its host names are read in the
// host's order. A valid short name keeps its name unless an earlier name took it in another
// case; every other name gets the alias with the lowest number that neither an earlier name
// took nor a valid short name anywhere in the directory holds. So that no alias takes a name
// that comes later, the directory's valid short names holding "~" are learned (with one read
// of the whole directory, or from an earlier listing of it) when the first alias is needed, and
// only then. The names are unique within the directory and the same on every listing of an
// unchanged directory; the table keeps only the names handed out so far.
class ShortNameTable {
 public:
  // Gives the set of the directory's valid short names holding "~" (see AddTildeName);
  // returns 0 or the DOS error of the read.
  using TildeNameSource = std::function<int(std::shared_ptr<const NameSet>& tildeNames)>;
  explicit ShortNameTable(TildeNameSource tildeNames) : tildeNameSource_(std::move(tildeNames)) {}

  // The DOS name of the next host name of the directory. Returns 0, or the error of learning
  // the names aliases must avoid.
  [[nodiscard]] int Next(std::string_view hostName, Text& dosName);

 private:
  struct PaddedHash {
    size_t operator()(const PaddedName& name) const {
      return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
    }
  };

  TildeNameSource tildeNameSource_;
  std::shared_ptr<const NameSet> tildeNames_;  // null until the first alias; may be shared
  NameSet taken_;                              // every DOS name handed out
  std::unordered_map<PaddedName, uint32_t, PaddedHash> lastNumber_;  // by alias base and extension
};

}  // namespace tagmora
