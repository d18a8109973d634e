#pragma once
// Work done on a thread of its own, beside the caller's: begun when this is made and waited for
// by Wait() or, at the latest, by the destructor. The thread takes no signals, so that a signal
// that asks the program to end always reaches the program's own thread, whose waits it ends.
// The work must not throw. Where no thread can be had, the work is done when this is made.
#include <functional>
#include <memory>
#include <thread>

namespace tagmora {

class BackgroundWork {
 public:
  explicit BackgroundWork(const std::function<void()>& work);
  // The same for work that only a thread beside the caller can do (one that waits for what the
  // caller hands it): null, the work not done, where no thread can be had.
  static std::unique_ptr<BackgroundWork> OnThread(const std::function<void()>& work);
  ~BackgroundWork() { Wait(); }
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Returns once the work is done; at once after the first time.
  void Wait();

 private:
  BackgroundWork() = default;
  // Begins `work` on thread_; whether a thread was had.
  bool Begin(const std::function<void()>& work);

  std::thread thread_;
};

}  // namespace tagmora
