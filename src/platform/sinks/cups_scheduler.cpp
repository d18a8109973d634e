#include "platform/sinks/cups_scheduler.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sinks/cups_ipp.h"
#include "platform/text.h"

namespace tagmora {
namespace {

constexpr int kHttpOk = 200;
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpForbidden = 403;
constexpr int kHttpNotFound = 404;
constexpr int kHttpUpgradeRequired = 426;
constexpr size_t kShownTextMax = 80;
constexpr size_t kQueueNameMax = 127;

// The host (or socket path) and port of a server named as CUPS_SERVER names one; empty: the one
// every CUPS client finds (CUPS_SERVER, client.conf, the local scheduler).
SchedulerAddress AddressOf(const std::string& server) {
  SchedulerAddress address{server.empty() ? std::string(cupsServer()) : server, ippPort()};
  std::string& host = address.host;
  if (address.IsSocket()) return address;
  const size_t colon = host.rfind(':');
  const size_t digits = colon == std::string::npos ? 0 : host.size() - colon - 1;
  bool port = digits > 0 && digits <= 5 &&
              std::all_of(host.begin() + static_cast<std::ptrdiff_t>(colon + 1), host.end(),
                          [](char ch) { return ch >= '0' && ch <= '9'; });
  // The colons of an IPv6 address: in brackets before a port, or bare without one.
  if (port) port = host.starts_with('[') ? host[colon - 1] == ']' : host.find(':') == colon;
  if (port) {
    address.port = std::stoi(host.substr(colon + 1));
    host.resize(colon);
  }
  if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
  return address;
}

// The default destination the user chose, as every CUPS client takes it (LPDEST, else PRINTER
// unless it is "lp"), without an instance; empty when the user chose none.
std::string UserDefault() {
  const char* chosen = std::getenv("LPDEST");
  if (chosen == nullptr || *chosen == '\0') {
    chosen = std::getenv("PRINTER");
    if (chosen != nullptr && std::string(chosen) == "lp") chosen = nullptr;
  }
  if (chosen == nullptr) return "";
  const std::string name(chosen);
  return name.substr(0, name.find('/'));
}

// A name CUPS gives a queue: printable, without blanks and the characters of paths and URIs.
bool IsQueueName(const std::string& name) {
  return !name.empty() && name.size() <= kQueueNameMax && std::ranges::none_of(name, [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte <= 0x20 || byte == 0x7F || std::string_view("/\\?'\"#").find(ch) != std::string_view::npos;
  });
}

// A text of the scheduler's, fit to be shown: printable ASCII, cut short.
std::string Shown(const std::string& text) {
  std::string shown;
  for (const char ch : Cut(text, kShownTextMax)) shown += TypedIntoField(static_cast<uint8_t>(ch)) ? ch : '?';
  return shown;
}

std::string NotAnswering(const std::string& server) {
  return "the CUPS scheduler at " + server + " does not answer";
}

std::string AnswersImproperly(const std::string& server) {
  return NotAnswering(server) + " properly";
}

std::string NotAccepting(const std::string& queue) {
  return "the CUPS queue " + queue + " does not accept jobs";
}

// Why the scheduler refused a request at HTTP's level, in words.
std::string HttpRefusal(int status, const std::string& server) {
  const std::string scheduler = "the CUPS scheduler at " + server;
  switch (status) {
    case kHttpUnauthorized: return scheduler + " asks for a password, which this program does not give";
    case kHttpForbidden: return scheduler + " forbids this request";
    case kHttpUpgradeRequired:
      return scheduler + " asks for an encrypted connection, which this program does not make";
    default: return scheduler + " refused the request (HTTP status " + std::to_string(status) + ")";
  }
}

// The IPP answer of an exchange, or why there is none.
struct Answer {
  std::optional<IppAnswer> ipp;
  std::string failure;
  bool ofScheduler = false;  // the failure is the scheduler's, whatever the queue
};

Answer Interpret(const Exchange& exchange, const std::string& server) {
  Answer answer;
  answer.ofScheduler = true;
  switch (exchange.outcome) {
    case Exchange::Outcome::Interrupted:
      answer.ofScheduler = false;
      answer.failure = "ended by signal " + std::to_string(exchange.signal) +
                       " while waiting for the CUPS scheduler at " + server;
      return answer;
    case Exchange::Outcome::NoAnswer: answer.failure = NotAnswering(server); return answer;
    case Exchange::Outcome::ImproperAnswer: answer.failure = AnswersImproperly(server); return answer;
    case Exchange::Outcome::Answered: break;
  }
  // A scheduler answers every IPP request with HTTP's OK, its own status inside: an HTTP "not
  // found" is a server that is no scheduler, not a queue that is missing.
  if (exchange.httpStatus == kHttpNotFound) {
    answer.failure = NotAnswering(server);
    return answer;
  }
  if (exchange.httpStatus != kHttpOk) {
    answer.failure = HttpRefusal(exchange.httpStatus, server);
    return answer;
  }
  answer.ipp = ReadIppAnswer(exchange.body);
  if (!answer.ipp) {
    answer.failure = AnswersImproperly(server);
  } else if (answer.ipp->status == kIppServiceUnavailable) {
    answer.ipp.reset();
    answer.failure = NotAnswering(server);
  } else {
    answer.ofScheduler = false;
  }
  return answer;
}

// A failed request's status in words.
std::string Describe(const IppAnswer& answer, const std::string& queue) {
  switch (answer.status) {
    case kIppNotFound:
      return queue.empty() ? "CUPS has no default destination" : "CUPS has no queue named " + queue;
    case kIppNotAcceptingJobs: return NotAccepting(queue);
    default:
      return "CUPS refused: " +
             (answer.message.empty() ? IppStatusName(answer.status) : Shown(answer.message));
  }
}

}  // namespace

// What the scheduler says of a queue: its own name when it has it, or why not.
struct CupsScheduler::QueueState {
  std::optional<std::string> name;
  bool accepting = false;
  std::string failure;
  bool ofScheduler = false;
};

CupsScheduler::CupsScheduler(const std::string& server, EndSignalCheck endSignal)
    : address_(AddressOf(server)), endSignal_(std::move(endSignal)) {}

CupsScheduler::QueueState CupsScheduler::AskForQueue(const std::string& queue) const {
  const std::string named = queue.empty() ? UserDefault() : queue;
  const std::vector<uint8_t> request = named.empty() ? DefaultQueueRequest() : QueueStateRequest(named);
  const Answer answer = Interpret(PostIpp(address_, "/", request, nullptr, endSignal_), ServerName());
  QueueState state;
  state.ofScheduler = answer.ofScheduler;
  state.failure = answer.failure;
  if (!answer.ipp) return state;
  if (!answer.ipp->Succeeded()) {
    state.failure = Describe(*answer.ipp, named);
    return state;
  }
  if (named.empty() && !IsQueueName(answer.ipp->printerName)) {
    state.ofScheduler = true;
    state.failure = AnswersImproperly(ServerName());
    return state;
  }
  state.name = named.empty() ? answer.ipp->printerName : named;
  // An answer that does not say is taken for a queue that accepts jobs: the job will tell.
  state.accepting = answer.ipp->acceptingJobs.value_or(true);
  return state;
}

std::string CupsScheduler::QueueProblem(const std::string& queue) const {
  const QueueState state = AskForQueue(queue);
  // Said of the queue, since the scheduler alone does not tell which destination was meant.
  if (state.ofScheduler)
    return (queue.empty() ? "the default destination" : "queue " + queue) + ": " + state.failure;
  // A queue that refuses jobs now may take them later: not a reason to refuse to start.
  return state.failure;
}

std::optional<std::string> CupsScheduler::AcceptingQueue(const std::string& queue) {
  const QueueState state = AskForQueue(queue);
  failure_ = state.failure;
  if (state.name && !state.accepting) {
    failure_ = NotAccepting(*state.name);
    return std::nullopt;
  }
  return state.name;
}

std::vector<std::string> CupsScheduler::QueueMedia(const std::string& queue) const {
  const Answer answer =
      Interpret(PostIpp(address_, "/", QueueMediaRequest(queue), nullptr, endSignal_), ServerName());
  if (!answer.ipp || !answer.ipp->Succeeded()) return {};
  return answer.ipp->media;
}

bool CupsScheduler::PrintDocument(const std::string& queue, const std::string& title,
                                  const std::string& format, const ByteSpool& document,
                                  const std::string& media) {
  failure_.clear();
  const Exchange exchange = PostIpp(address_, "/printers/" + queue,
                                    PrintJobRequest(queue, title, format, media), &document, endSignal_);
  const Answer answer = Interpret(exchange, ServerName());
  if (!answer.ipp) {
    failure_ = answer.failure;
    return false;
  }
  if (answer.ipp->Succeeded()) return true;
  failure_ = Describe(*answer.ipp, queue);
  return false;
}

}  // namespace tagmora
