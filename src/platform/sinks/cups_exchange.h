#pragma once
// One IPP request to a CUPS scheduler and its answer, over a connection of its own (HTTP/1.1,
// unencrypted), bounded whatever the other side does: the connection is made within 2 seconds
// or not at all, the whole answer must have come within 5 seconds of the request's start (a
// second longer for each megabyte the request carries), an answer of more than 1 MB (status
// line, header and body, as sent) is refused, and a signal that asks the program to end stops
// the wait at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/end_signal.h"
#include "platform/host/byte_spool.h"

namespace tagmora {

// Where a scheduler listens.
struct SchedulerAddress {
  std::string host;  // a host name or address ([...] around an IPv6 one), or a unix socket's path
  int port = 0;      // not used for a socket

  bool IsSocket() const { return host.starts_with('/'); }
  // As the user names it: the socket's path, or host:port.
  std::string Name() const { return IsSocket() ? host : host + ":" + std::to_string(port); }
};

struct Exchange {
  enum class Outcome {
    Answered,        // a whole HTTP answer came: httpStatus and body hold it
    NoAnswer,        // no connection, or no whole answer in time
    ImproperAnswer,  // what came is not an HTTP answer, or too large a one
    Interrupted,     // a signal asked the program to end: signal holds it
  };
  Outcome outcome = Outcome::NoAnswer;
  int httpStatus = 0;
  std::vector<uint8_t> body;
  int signal = 0;
};

// POSTs `request` (application/ipp), with `document` (when given) after it in the same body, to
// `resource` (such as "/printers/NAME"; bytes that have no place in a path are percent-encoded).
// The document is read from its spool piece by piece as it is sent.
Exchange PostIpp(const SchedulerAddress& address, const std::string& resource,
                 std::span<const uint8_t> request, const ByteSpool* document,
                 const EndSignalCheck& endSignal);

}  // namespace tagmora
