#pragma once
// Whether the program can run on the terminal it was started on, found out without writing to
// it: standard input and output must be a terminal, and the terminal type (TERM) must be known
// to terminfo and able to place the cursor and clear the screen.
#include <string>

namespace tagmora {

// Empty when the terminal can be used; otherwise why not, in one line naming what is wrong.
std::string TerminalProblem();

}  // namespace tagmora
