#include "platform/host/background_work.h"

#include <signal.h>

#include <system_error>

namespace tagmora {

BackgroundWork::BackgroundWork(const std::function<void()>& work) {
  if (!Begin(work)) work();  // no thread to be had: the work is done here and now
}

std::unique_ptr<BackgroundWork> BackgroundWork::OnThread(const std::function<void()>& work) {
  std::unique_ptr<BackgroundWork> begun(new BackgroundWork());
  return begun->Begin(work) ? std::move(begun) : nullptr;
}

bool BackgroundWork::Begin(const std::function<void()>& work) {
  // A new thread starts with its maker's signal mask: every signal blocked while it is made.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread(work);
  } catch (const std::system_error&) {
    thread_ = std::thread();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread_.joinable();
}

void BackgroundWork::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tagmora
