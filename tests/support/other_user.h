#pragma once
// A step of a test run as a user without any privilege, for what only such a user meets (a
// file the user may not read): as root, the step runs in a child process switched to "nobody".
#include <functional>

namespace tagmora::testing {

// Runs `step` as a user without privileges and returns its result, which must lie in 0 to 254:
// in this process when it has none, else in a child process that has given up root for
// "nobody" (uid and gid 65534, no other groups). -1 when the child could not be made or
// could not give up root.
int AsUnprivilegedUser(const std::function<int()>& step);

}  // namespace tagmora::testing
