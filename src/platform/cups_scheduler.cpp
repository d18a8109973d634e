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
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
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

// Sends `request` (and frees it). Returns the scheduler's status, service-unavailable when no
// answer came; `response` keeps the answer when given (the caller frees it).
ipp_status_t Ask(http_t* http, ipp_t* request, ipp_t** response = nullptr) {
  ipp_t* answer = cupsDoRequest(http, request, "/");
  ipp_status_t status = cupsLastError();
  // Without an answer, an HTTP refusal still has its own status (not found, forbidden...).
  if (answer == nullptr && (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_OK)) {
    status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  }
  if (response != nullptr) {
    *response = answer;
  } else {
    ippDelete(answer);
  }
  return status;
}

}  // namespace

CupsScheduler::CupsScheduler(std::string server) : server_(std::move(server)) {}

std::string CupsScheduler::ServerName() const {
  return server_.empty() ? std::string(cupsServer()) : server_;
}

std::string CupsScheduler::QueueProblem(const std::string& queue) const {
  // Said of the queue, since the scheduler alone does not tell which destination was meant.
  const std::string unanswered =
      (queue.empty() ? "the default destination" : "queue " + queue) + ": " + NotAnswering(ServerName());
  const Connection http = Connect(server_);
  if (!http) return unanswered;
  std::string failure;
  const std::optional<std::string> name = Resolve(http.get(), queue, failure);
  if (!name) return failure;
  ipp_t* request = NewQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, *name);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
  const ipp_status_t status = Ask(http.get(), request);
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return unanswered;
  return Succeeded(status) ? "" : Describe(status, *name, ServerName());
}

std::optional<CupsJob> CupsScheduler::CreateJob(const std::string& queue, const std::string& title) {
  failure_.clear();
  const Connection http = Connect(server_);
  if (!http) {
    failure_ = NotAnswering(ServerName());
    return std::nullopt;
  }
  const std::optional<std::string> name = Resolve(http.get(), queue, failure_);
  if (!name) return std::nullopt;
  ipp_t* request = NewQueueRequest(IPP_OP_CREATE_JOB, *name);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ipp_t* response = nullptr;
  const ipp_status_t status = Ask(http.get(), request, &response);
  const int id =
      Succeeded(status) ? ippGetInteger(ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0) : 0;
  ippDelete(response);
  if (id <= 0) {
    failure_ = Describe(status, *name, ServerName());
    return std::nullopt;
  }
  return CupsJob{*name, id};
}

bool CupsScheduler::SendDocument(const CupsJob& job, const std::string& format,
                                 std::span<const uint8_t> document) {
  failure_.clear();
  const Connection http = Connect(server_);
  if (!http) {
    failure_ = NotAnswering(ServerName());
    return false;
  }
  if (cupsStartDocument(http.get(), job.queue.c_str(), job.id, nullptr, format.c_str(), 1) !=
          HTTP_STATUS_CONTINUE ||
      (!document.empty() && cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(document.data()),
                                                 document.size()) != HTTP_STATUS_CONTINUE)) {
    failure_ = "the CUPS scheduler did not take the document: " + std::string(cupsLastErrorString());
    return false;
  }
  const ipp_status_t status = cupsFinishDocument(http.get(), job.queue.c_str());
  if (Succeeded(status)) return true;
  failure_ = Describe(status, job.queue, ServerName());
  return false;
}

bool CupsScheduler::CancelJob(const CupsJob& job) {
  failure_.clear();
  const Connection http = Connect(server_);
  if (!http) {
    failure_ = NotAnswering(ServerName());
    return false;
  }
  const ipp_status_t status = cupsCancelJob2(http.get(), job.queue.c_str(), job.id, 0);
  if (Succeeded(status)) return true;
  failure_ = Describe(status, job.queue, ServerName());
  return false;
}

}  // namespace tagmora
