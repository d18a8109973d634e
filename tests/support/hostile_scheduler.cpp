#include "support/hostile_scheduler.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace tagmora::testing {

HostileScheduler::HostileScheduler(const std::string& mode, int honest) {
  const std::string script = std::string(TAGMORA_TEST_SUPPORT_DIR) + "/hostile_scheduler.py";
  std::vector<std::string> words = {
      "python3", script, mode, dir_.path(), std::to_string(getpid()), std::to_string(honest)};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    throw std::runtime_error("python3 could not be started");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(dir_.path() + "/port")) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the hostile scheduler ended at once (mode " + mode + ")");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
      throw std::runtime_error("the hostile scheduler has no port");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  name_ = "127.0.0.1:" + dir_.Read("port");
}

HostileScheduler::~HostileScheduler() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace tagmora::testing
