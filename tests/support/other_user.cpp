#include "support/other_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tagmora::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCouldNotSwitch = 255;

}  // namespace

int AsUnprivilegedUser(const std::function<int()>& step) {
  if (geteuid() != 0) return step();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(kCouldNotSwitch);
    }
    // _exit: the child leaves the test framework's state to the parent.
    _exit(step());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kCouldNotSwitch) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tagmora::testing
