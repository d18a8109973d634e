#pragma once
// A CUPS scheduler of the test's own, in a temporary folder (tests/support/private_cupsd.sh):
// its own configuration and unix socket, never the machine's scheduler. Its queues print to
// loopback AppSocket listeners that keep the bytes of each job they receive.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tagmora::testing {

// A job as the scheduler keeps it.
struct CupsdJob {
  int id = 0;
  std::string queue;
  std::string title;
  std::string format;  // the document format it was sent in
};

class PrivateCupsd {
 public:
  // Starts the scheduler and waits until it answers. When cupsd is not installed, Missing()
  // says so and nothing runs; any other failure to start throws.
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Empty when the scheduler runs; otherwise why it cannot (the test skips).
  const std::string& Missing() const { return missing_; }
  // What CUPS_SERVER names for this scheduler.
  const std::string& Socket() const { return socket_; }

  // A raw queue named `queue` printing to a listener of its own.
  void AddQueue(const std::string& queue);
  // Runs a CUPS command-line tool (lpadmin, cupsreject, lpstat...) against this scheduler:
  // `tool` followed by `arguments`. Returns its standard output; throws when it fails.
  std::string Tool(const std::string& tool, const std::string& arguments) const;
  // The jobs the scheduler has not completed, as `lpstat -o` lists them.
  std::string OpenJobs() const { return Tool("lpstat", "-o"); }
  // Every job the scheduler knows, completed ones too.
  std::vector<CupsdJob> Jobs() const;
  // The value the scheduler keeps of job `id`'s attribute `name` (a keyword or name), asked with
  // Get-Job-Attributes; nothing when the job has no such attribute.
  std::optional<std::string> JobAttribute(int id, const std::string& name) const;

  // The bytes of the `n`th job `queue`'s printer received, waiting up to `within` for it to
  // arrive whole; nothing when it did not.
  std::optional<std::string> ReceivedJob(const std::string& queue, int n,
                                         std::chrono::milliseconds within) const;
  // How many jobs `queue`'s printer has received so far.
  int ReceivedCount(const std::string& queue) const;

  // Stops the scheduler: afterwards its socket answers nothing.
  void Stop();

 private:
  void Script(const std::string& arguments) const;

  TempDir dir_;
  std::string socket_;
  std::string missing_;
  bool running_ = false;
};

}  // namespace tagmora::testing
