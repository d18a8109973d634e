#pragma once
// `tagmora batch`: the second front end of the program, over the same scan, page and printer
// code as the interactive one, without the screen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace tagmora {

// The disks of the command line in order, each --images folder replaced by its image files
// (.img .ima .vfd .dsk .flp .144, any case) in name order. Returns an empty text, or why a
// folder cannot be searched.
std::string ExpandDisks(const std::vector<DiskArgument>& arguments, std::vector<std::string>& disks);

// Runs the command on the arguments after "batch"; `printerVariable` is TAGMORA_PRINTER (null
// when unset); `endSignal` names a signal that asked the run to end (0: none). Returns the exit
// status.
int RunBatchCommand(const std::vector<std::string>& arguments, const char* printerVariable,
                    const std::function<int()>& endSignal);

}  // namespace tagmora
