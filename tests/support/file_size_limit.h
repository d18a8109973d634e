#pragma once
// Runs a piece of a test where no file may grow past a size, as a full file system or
// `ulimit -f` makes it: in a child process whose RLIMIT_FSIZE is that size, with SIGXFSZ
// ignored, so that a write past it fails (EFBIG) instead of ending the process.
#include <cstddef>
#include <functional>
#include <string>

namespace tagmora::testing {

// `work` runs in the child and answers what went wrong, empty for nothing. The answer comes
// back here, or words for a child that ended otherwise (a crash: "ended by signal 6").
std::string WithFileSizeLimit(size_t bytes, const std::function<std::string()>& work);

}  // namespace tagmora::testing
