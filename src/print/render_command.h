#pragma once
// `tagmora --render IN.PCL OUT.pdf|OUT.png [--sheet 5.25|3.5]`: turns a print file made
// earlier into a PDF, or into PNG proofs on the outlines of the sheet's label stock (5.25-inch
// unless told), and tells for every page how many lines of text fall outside every label.
#include <string>
#include <vector>

namespace tagmora {

struct CommandOutcome {
  int status = 0;     // 0 done; 1 the input could not be read or the output written; 2 misuse
  std::string out;    // for standard output
  std::string error;  // one line for standard error
};

// `arguments` are those after --render.
CommandOutcome RenderCommand(const std::vector<std::string>& arguments);

}  // namespace tagmora
