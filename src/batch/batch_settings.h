#pragma once
// The settings a batch run prints with: the settings file read by the program's own record
// rules, then the sheet, start row and left margin of the command line.
#include <optional>
#include <string>

#include "batch/batch_options.h"
#include "model/settings.h"

namespace tagmora {

// Reads the settings file (TAGMORA.DTA in the current directory when `path` is unset; the
// defaults when that one does not exist), puts the --sheet in force as F5 would, and then the
// --start-row and --left-margin for that sheet. Returns an empty text, or why the run cannot
// start: a named file that cannot be read, a file that is not one record the program could
// have written (see DecodeSettings).
std::string LoadBatchSettings(const BatchOptions& options, Settings& settings);

// A --start past the last position of the sheet in force: a usage error in words; "" when it is
// on the sheet.
std::string StartProblem(const BatchOptions& options, const Settings& settings);

}  // namespace tagmora
