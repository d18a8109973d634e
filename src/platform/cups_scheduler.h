#pragma once
// The CUPS scheduler as a host service: whether a queue can take jobs, and jobs of one document.
// Every call connects afresh, gives up on a connection not made within a short time and on an
// answer that does not come, so no call can hang the program.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tagmora {

// A job the scheduler holds until its document arrives.
struct CupsJob {
  std::string queue;  // the queue's own name, the default destination resolved
  int id = 0;
};

class CupsScheduler {
 public:
  // `server` is a unix socket path or host[:port]; empty: CUPS's own choice (CUPS_SERVER,
  // client.conf, the local scheduler).
  explicit CupsScheduler(std::string server = "");

  // Empty when jobs can be sent to `queue` ("" for the default destination); otherwise why not,
  // in words naming the queue: the scheduler does not answer, there is no such queue or no
  // default destination.
  std::string QueueProblem(const std::string& queue) const;

  // Creates a job titled `title` (UTF-8) on `queue` ("" for the default destination) without
  // its document, so nothing prints yet. Nothing when the scheduler does not answer, the queue
  // does not exist or the job is refused; Failure() then says why.
  std::optional<CupsJob> CreateJob(const std::string& queue, const std::string& title);

  // Sends the job's one document in `format` (an IPP document-format); the job is then complete
  // and prints. False when the scheduler does not take it.
  bool SendDocument(const CupsJob& job, const std::string& format, std::span<const uint8_t> document);

  // Withdraws the job, so that nothing of it prints. False when the scheduler did not confirm.
  bool CancelJob(const CupsJob& job);

  // Why the last call failed, in words.
  const std::string& Failure() const { return failure_; }

  // The scheduler this talks to, as the user would name it.
  std::string ServerName() const;

 private:
  std::string server_;
  std::string failure_;
};

}  // namespace tagmora
