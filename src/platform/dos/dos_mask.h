#pragma once
// A Find First mask such as "*.COM" or "A?.TXT", matched the DOS way: name and extension
// separately against their blank-padded 8- and 3-character forms. "*" fills the rest of its
// part with "?", and "?" matches any character, a padding blank included.
#include <string_view>

#include "platform/dos/dos_name.h"

namespace tagmora {

class DosMask {
 public:
  explicit DosMask(std::string_view mask);
  // True when the DOS name (upper case, as a search reports it; "." and ".." too) matches.
  bool Matches(std::string_view dosName) const;
  // True when the name in its padded directory form matches, byte for byte.
  bool MatchesPadded(const PaddedName& name) const;
  // The mask in the padded form, "*" filled out with "?" ("*.EXE" is "????????EXE").
  const PaddedName& Pattern() const { return pattern_; }

 private:
  PaddedName pattern_;
};

}  // namespace tagmora
