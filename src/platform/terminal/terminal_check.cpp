#include "platform/terminal/terminal_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/terminal/curses_api.h"
// After curses: terminfo's capability names are macros, so nothing else may follow.
#include <term.h>

namespace tagmora {
namespace {

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  // terminfo answers (char*)-1 for a name that is not a string capability.
  return value != nullptr && reinterpret_cast<intptr_t>(value) != -1 && *value != '\0';
}

}  // namespace

std::string TerminalProblem() {
  if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal";
  if (isatty(STDOUT_FILENO) == 0) return "standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set: the terminal type is not known";
  const std::string type = std::string("the terminal type \"") + term + "\" (TERM)";
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK)
    return "cannot use " + type + ": terminfo does not know it";
  const bool usable = HasCapability("cup") && HasCapability("clear");
  del_curterm(cur_term);
  if (!usable) return "cannot use " + type + ": it cannot place the cursor or clear the screen";
  return "";
}

}  // namespace tagmora
