#pragma once
// DOS names for host names. A host name that already is a valid 8.3 name is reported in
// upper case; any other name gets a unique alias "BASE~N.EXT" the way FAT drivers make them.
// Host names are arbitrary bytes: whatever they hold, the DOS name is printable code page 437.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// The DOS names of one directory listing. Feed every host name of the directory to Reserve,
// in the host's order, then to Assign in the same order: the names that come out are unique
// within the listing and the same on every listing of an unchanged directory.
class ShortNameTable {
 public:
  void Reserve(std::string_view hostName);
  Text Assign(std::string_view hostName);

 private:
  struct PaddedHash {
    size_t operator()(const PaddedName& name) const {
      return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
    }
  };
  Text MakeAlias(std::string_view name);

  // Every valid short name and every alias handed out so far.
  std::unordered_set<PaddedName, PaddedHash> taken_;
  // Valid short names that repeat an earlier one in another case: they get aliases.
  std::unordered_set<std::string> repeated_;
  // The last alias number used for each base and extension.
  std::unordered_map<std::string, uint32_t> lastNumber_;
};

}  // namespace tagmora
