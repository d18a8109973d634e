#pragma once
// The CUPS scheduler as a host service: whether a queue can take jobs, and jobs of one document.
// Every call is one request over a connection of its own, bounded as cups_exchange.h says: no
// call can hang the program, take more than a small answer in, or outlast a signal that asks
// the program to end.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sinks/cups_exchange.h"

namespace tagmora {

class CupsScheduler {
 public:
  // `server` is a unix socket path or host[:port]; empty: CUPS's own choice (CUPS_SERVER,
  // client.conf, the local scheduler). `endSignal` names the signal that asks the program to
  // end (0: none); a call waiting for the scheduler gives up as soon as there is one.
  explicit CupsScheduler(const std::string& server = "", EndSignalCheck endSignal = nullptr);

  // Empty when jobs can be sent to `queue` ("" for the default destination); otherwise why not,
  // in words naming the queue: the scheduler does not answer (properly), there is no such queue
  // or no default destination, or a signal ended the wait.
  std::string QueueProblem(const std::string& queue) const;

  // The queue's own name (the default destination resolved) when `queue` exists and accepts
  // jobs now; nothing when the scheduler does not answer, there is no such queue or it refuses
  // jobs. Failure() then says why.
  [[nodiscard]] std::optional<std::string> AcceptingQueue(const std::string& queue);

  // Prints `document`, in `format` (an IPP document-format), as one job titled `title` (UTF-8)
  // on `queue` (its own name). The job and its document go in one request, so a document the
  // scheduler does not take whole leaves no job behind. A `media` (an IPP media name) asks for
  // that paper, unscaled. False when it was not taken.
  [[nodiscard]] bool PrintDocument(const std::string& queue, const std::string& title,
                                   const std::string& format, const ByteSpool& document,
                                   const std::string& media = "");

  // Why the last call failed, in words.
  const std::string& Failure() const { return failure_; }

  // The scheduler this talks to, as the user would name it: host:port, or the socket's path.
  std::string ServerName() const { return address_.Name(); }

 private:
  struct QueueState;
  QueueState AskForQueue(const std::string& queue) const;

  SchedulerAddress address_;
  EndSignalCheck endSignal_;
  std::string failure_;
};

}  // namespace tagmora
