#pragma once
// Every change made to the terminal pushes the step that takes it back. Run() undoes them
// newest first, once, on every way out: normal exit, Ctrl-Break, signals, errors.
#include <functional>
#include <vector>

namespace tagmora {

class UndoStack {
 public:
  UndoStack() = default;
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  ~UndoStack() { Run(); }

  void Push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
  void Run() {
    while (!steps_.empty()) {
      std::function<void()> step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace tagmora
