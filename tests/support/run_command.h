#pragma once
// Shell commands that tests run, such as the FAT tools, pdftotext and the CUPS tools.
#include <string>

namespace tagmora::testing {

// Runs `command` with the shell, appends its standard output to `output` and returns its exit
// status: -1 when it could not be run or did not exit by itself.
int RunCommand(const std::string& command, std::string& output);

}  // namespace tagmora::testing
