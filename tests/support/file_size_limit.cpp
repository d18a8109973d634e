#include "support/file_size_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace tagmora::testing {

std::string WithFileSizeLimit(size_t bytes, const std::function<std::string()>& work) {
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(answer[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    std::string said = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "the limit could not be set";
    if (said.empty()) {
      try {
        said = work();
      } catch (const std::exception& failure) {
        said = std::string("threw ") + failure.what();
      }
    }
    for (size_t at = 0; at < said.size();) {
      const ssize_t n = write(answer[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(said.empty() ? 0 : 1);
  }
  close(answer[1]);
  std::string said;
  char piece[512];
  for (ssize_t n; (n = read(answer[0], piece, sizeof piece)) > 0;) said.append(piece, static_cast<size_t>(n));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return "ended by signal " + std::to_string(WTERMSIG(status)) + (said.empty() ? "" : ": " + said);
  if (WEXITSTATUS(status) != 0 && said.empty())
    return "ended with status " + std::to_string(WEXITSTATUS(status));
  return said;
}

}  // namespace tagmora::testing
