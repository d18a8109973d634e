#pragma once
// How a wait that can take long (a printer, a CUPS scheduler) learns that the program is asked to
// end: a call that names the pending signal, or 0.
#include <functional>

namespace tagmora {

// The signal that asks the program to end, or 0. Null: no signal is watched.
using EndSignalCheck = std::function<int()>;

}  // namespace tagmora
