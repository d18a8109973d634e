#include "platform/cups_scheduler.h"

#include <cups/cups.h>

#include <memory>

namespace tagmora {
namespace {

// Short enough that a start-up check of a scheduler that does not answer is over at once.
constexpr int kConnectMs = 2000;
constexpr double kAnswerSeconds = 3.0;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

bool Succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The host (or socket path) and port of a server named as CUPS_SERVER names one.
void SplitServer(const std::string& server, std::string& host, int& port) {
  host = server;
  port = ippPort();
  if (server.empty() || server[0] == '/') return;
  const size_t colon = server.rfind(':');
  if (colon == std::string::npos || colon + 1 == server.size()) return;
  if (server.find(']', colon) != std::string::npos) return;  // the colons of an IPv6 address
  for (size_t i = colon + 1; i < server.size(); ++i) {
    if (server[i] < '0' || server[i] > '9') return;
  }
  port = std::stoi(server.substr(colon + 1));
  host = server.substr(0, colon);
}

// libcups asks for a password on the controlling terminal, which the program's screen owns: a
// scheduler that wants one is a refusal instead.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*data*/) {
  return nullptr;
}

Connection Connect(const std::string& server) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  std::string host;
  int port = 0;
  if (server.empty()) {
    host = cupsServer();
    port = ippPort();
  } else {
    SplitServer(server, host, port);
  }
  http_t* http =
      httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
  // Without a callback, an answer that has not come in this time ends the request with an error.
  if (http != nullptr) httpSetTimeout(http, kAnswerSeconds, nullptr, nullptr);
  return Connection(http);
}

std::string NotAnswering(const std::string& server) {
  return "the CUPS scheduler at " + server + " does not answer";
}

// A failed request's status in words.
std::string Describe(ipp_status_t status, const std::string& queue, const std::string& server) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return "CUPS has no queue named " + queue;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "the CUPS queue " + queue + " does not accept jobs";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return NotAnswering(server);
    default: return "CUPS refused: " + std::string(cupsLastErrorString());
  }
}

// The queue's own name: `queue` itself, or the default destination when it is empty.
std::optional<std::string> Resolve(http_t* http, const std::string& queue, std::string& failure) {
  if (!queue.empty()) return queue;
  const char* name = cupsGetDefault2(http);
  if (name == nullptr) {
    failure = "CUPS has no default destination";
    return std::nullopt;
  }
  return std::string(name);
}

ipp_t* NewQueueRequest(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// The status of the request just made, whose answer is `response`: service-unavailable when no
// IPP answer came. Without one, an HTTP refusal keeps its status (forbidden, unauthorized), but
// an HTTP "not found" is a server that is no scheduler, not a queue that is missing: a CUPS
// scheduler says that in IPP.
ipp_status_t StatusOf(const ipp_t* response) {
  const ipp_status_t status = cupsLastError();
  if (response == nullptr &&
      (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_NOT_FOUND || Succeeded(status))) {
    return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  }
  return status;
}

// Asks for the queue's state. Returns the scheduler's status; `accepting` tells whether the
// queue takes jobs now.
ipp_status_t AskForQueue(http_t* http, const std::string& queue, bool& accepting) {
  ipp_t* request = NewQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-is-accepting-jobs");
  ipp_t* response = cupsDoRequest(http, request, "/");
  const ipp_status_t status = StatusOf(response);
  ipp_attribute_t* attribute = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  accepting = attribute == nullptr || ippGetBoolean(attribute, 0) != 0;
  ippDelete(response);
  return status;
}

}  // namespace

CupsScheduler::CupsScheduler(std::string server) : server_(std::move(server)) {}

std::string CupsScheduler::ServerName() const {
  return server_.empty() ? std::string(cupsServer()) : server_;
}

std::string CupsScheduler::QueueProblem(const std::string& queue) const {
  // Said of the queue, since the scheduler alone does not tell which destination was meant.
  std::string unanswered =
      (queue.empty() ? "the default destination" : "queue " + queue) + ": " + NotAnswering(ServerName());
  const Connection http = Connect(server_);
  if (!http) return unanswered;
  std::string failure;
  const std::optional<std::string> name = Resolve(http.get(), queue, failure);
  if (!name) return failure;
  bool accepting = false;
  const ipp_status_t status = AskForQueue(http.get(), *name, accepting);
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return unanswered;
  // A queue that refuses jobs now may take them later: not a reason to refuse to start.
  return Succeeded(status) ? "" : Describe(status, *name, ServerName());
}

std::optional<std::string> CupsScheduler::AcceptingQueue(const std::string& queue) {
  failure_.clear();
  const Connection http = Connect(server_);
  if (!http) {
    failure_ = NotAnswering(ServerName());
    return std::nullopt;
  }
  std::optional<std::string> name = Resolve(http.get(), queue, failure_);
  if (!name) return std::nullopt;
  bool accepting = false;
  ipp_status_t status = AskForQueue(http.get(), *name, accepting);
  if (Succeeded(status) && !accepting) status = IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS;
  if (Succeeded(status)) return name;
  failure_ = Describe(status, *name, ServerName());
  return std::nullopt;
}

bool CupsScheduler::PrintDocument(const std::string& queue, const std::string& title,
                                  const std::string& format, std::span<const uint8_t> document) {
  failure_.clear();
  const Connection http = Connect(server_);
  if (!http) {
    failure_ = NotAnswering(ServerName());
    return false;
  }
  ipp_t* request = NewQueueRequest(IPP_OP_PRINT_JOB, queue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format.c_str());
  const std::string resource = "/printers/" + queue;
  // The length is the whole body: the request's attributes and the document after them.
  http_status_t sent =
      cupsSendRequest(http.get(), request, resource.c_str(), ippLength(request) + document.size());
  if (sent == HTTP_STATUS_CONTINUE && !document.empty()) {
    sent = cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(document.data()), document.size());
  }
  // After the last byte the scheduler may have answered already (200) instead of waiting (100).
  const bool whole = sent == HTTP_STATUS_CONTINUE || sent == HTTP_STATUS_OK;
  ipp_t* response = whole ? cupsGetResponse(http.get(), resource.c_str()) : nullptr;
  ippDelete(request);
  const ipp_status_t status = StatusOf(response);
  ippDelete(response);
  if (Succeeded(status)) return true;
  failure_ = Describe(status, queue, ServerName());
  return false;
}

}  // namespace tagmora
