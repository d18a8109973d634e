#pragma once
// SIGTERM, SIGHUP and SIGINT from outside end the program: their handlers only note the
// signal; the terminal platform sees it at its next read or pause (the blocking calls return
// early because the handlers are installed without SA_RESTART) and ends the run through
// ProgramEnd, so the terminal is restored on the way out.
#include "platform/terminal/undo_stack.h"

namespace tagmora {

// Installs the handlers; the undo stack gets the previous ones back.
void InstallEndSignals(UndoStack& undo);
// The signal that asked the program to end, or 0.
int PendingEndSignal();

}  // namespace tagmora
