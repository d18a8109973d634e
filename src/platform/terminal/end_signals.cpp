#include "platform/terminal/end_signals.h"

#include <csignal>

namespace tagmora {
namespace {

// A signal handler can reach nothing but process-wide state: this flag is the program's one
// exception to keeping all state in objects.
volatile std::sig_atomic_t endSignal = 0;

void NoteEndSignal(int signal) {
  endSignal = signal;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

void InstallEndSignals(UndoStack& undo) {
  endSignal = 0;
  for (int signal : kEndSignals) {
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous {};
    if (sigaction(signal, &action, &previous) != 0) continue;
    undo.Push([signal, previous] { sigaction(signal, &previous, nullptr); });
  }
}

int PendingEndSignal() {
  return endSignal;
}

}  // namespace tagmora
