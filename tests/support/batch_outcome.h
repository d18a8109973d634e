#pragma once
// A batch run of the program's own command, its console captured: what a test of batch mode
// reads back.
#include <string>
#include <vector>

#include "batch/batch_command.h"
#include "support/captured_stream.h"
#include "support/linked_modules.h"

namespace tagmora::testing {

struct BatchOutcome {
  int status = 0;
  std::string out, err;
};

// `arguments` are those after "batch"; `printer` stands for TAGMORA_PRINTER (null: not set),
// `collection` for the user's collection that --collect writes.
inline BatchOutcome RunBatch(const std::vector<std::string>& arguments, const char* printer = nullptr,
                             const std::string& collection = "/nonexistent/collection.sqlite") {
  CapturedStream out;
  CapturedStream err;
  const int status = RunBatchCommand(
      arguments, printer, collection, [] { return 0; }, {out.file(), err.file(), false}, Linked());
  return {status, out.Text(), err.Text()};
}

}  // namespace tagmora::testing
