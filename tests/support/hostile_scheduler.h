#pragma once
// A CUPS scheduler that never answers properly, on a loopback port of the test's own
// (tests/support/hostile_scheduler.py): it says nothing, dribbles, or sends answers without end
// or too large, as its mode names.
#include <string>

#include "support/temp_dir.h"

namespace tagmora::testing {

class HostileScheduler {
 public:
  // `mode`: silent, dribble, endless-header, endless-body, huge, deaf or status-NNN (see the
  // script).
  // The first `honest` connections get a proper answer of a queue that accepts jobs. Throws
  // when the listener does not start.
  explicit HostileScheduler(const std::string& mode, int honest = 0);
  ~HostileScheduler();
  HostileScheduler(const HostileScheduler&) = delete;
  HostileScheduler& operator=(const HostileScheduler&) = delete;

  // What CUPS_SERVER names for it: 127.0.0.1:PORT.
  const std::string& Name() const { return name_; }

 private:
  TempDir dir_;
  int pid_ = -1;
  std::string name_;
};

}  // namespace tagmora::testing
