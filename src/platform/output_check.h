#pragma once
// What every file an output writes (a print file, a PDF, each page of a proof, the settings file,
// a catalogue) is asked of once its path's links are followed: when the file is opened, and again
// just before a finished file takes its place. So a link planted, or a disk copied, where the file
// goes after any earlier look at the path is caught where it would do harm.
#include <string>

namespace tagmora {

class OutputCheck {
 public:
  virtual ~OutputCheck() = default;
  // Whether `followed`, the file `path` leads to once its links are followed (`path` itself when
  // it is none), may be written now. A refusal is kept, in words that name `path`, until a later
  // ask about the same path is allowed.
  [[nodiscard]] virtual bool Allows(const std::string& path, const std::string& followed) = 0;
};

}  // namespace tagmora
