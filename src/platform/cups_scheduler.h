#pragma once
// The CUPS scheduler as a host service: whether a queue can take jobs, and jobs of one document.
// Every call connects afresh, gives up on a connection not made within a short time and on an
// answer that does not come, so no call can hang the program.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tagmora {

class CupsScheduler {
 public:
  // `server` is a unix socket path or host[:port]; empty: CUPS's own choice (CUPS_SERVER,
  // client.conf, the local scheduler).
  explicit CupsScheduler(std::string server = "");

  // Empty when jobs can be sent to `queue` ("" for the default destination); otherwise why not,
  // in words naming the queue: the scheduler does not answer, there is no such queue or no
  // default destination.
  std::string QueueProblem(const std::string& queue) const;

  // The queue's own name (the default destination resolved) when `queue` exists and accepts
  // jobs now; nothing when the scheduler does not answer, there is no such queue or it refuses
  // jobs. Failure() then says why.
  [[nodiscard]] std::optional<std::string> AcceptingQueue(const std::string& queue);

  // Prints `document`, in `format` (an IPP document-format), as one job titled `title` (UTF-8)
  // on `queue` (its own name). The job and its document go in one request, so a document the
  // scheduler does not take whole leaves no job behind. False when it was not taken.
  [[nodiscard]] bool PrintDocument(const std::string& queue, const std::string& title,
                                   const std::string& format, std::span<const uint8_t> document);

  // Why the last call failed, in words.
  const std::string& Failure() const { return failure_; }

  // The scheduler this talks to, as the user would name it.
  std::string ServerName() const;

 private:
  std::string server_;
  std::string failure_;
};

}  // namespace tagmora
