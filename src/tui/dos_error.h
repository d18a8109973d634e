#pragma once
// DOS error messages: turns the pending I/O result or the DOS error state into one message
// box in the user's words.
#include <string_view>

#include "model/flags.h"
#include "platform/dos_state.h"
#include "platform/text.h"
#include "tui/toolkit.h"

namespace tagmora {

constexpr size_t kDosMessageMax = 50;

// The message for an error code, cut to 50 characters. The drive text is joined to the fixed texts
// without a space; kNoMoreFiles names the mask and the drive, code 241 (directory full) the scanned
// directory.
Text DosErrorMessage(int code, std::string_view fileMask, std::string_view driveText,
                     std::string_view scanDirectoryPart);

class DosErrorReporter {
 public:
  // The texts are read at each report, so later changes to them are seen.
  DosErrorReporter(DosState& dos, Toolkit& toolkit, Flags& flags, const Text& fileMask, const Text& driveText,
                   const Text& scanDirectoryPart);

  // Shows the pending error in words, if there is one. Returns (and leaves in flags.errorReported)
  // whether it found one. The pending I/O result is consumed; the DOS error state takes precedence
  // over it and is cleared after the report; keys typed ahead are discarded.
  bool ReportDosError();

 private:
  DosState& dos_;
  Toolkit& toolkit_;
  Flags& flags_;
  const Text& fileMask_;
  const Text& driveText_;
  const Text& scanDirectoryPart_;
};

}  // namespace tagmora
