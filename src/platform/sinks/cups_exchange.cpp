#include "platform/sinks/cups_exchange.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/sinks/cups_http_answer.h"

namespace tagmora {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// How long one wait lasts at most before the signal is looked at again: a signal that comes just
// before a wait begins does not interrupt it.
constexpr Milliseconds kSignalLook{50};
constexpr Milliseconds kConnectTime{2000};
constexpr Milliseconds kAnswerTime{5000};
// The time a request's upload is given beyond the answer time.
constexpr Milliseconds kUploadPerMegabyte{1000};
constexpr size_t kMegabyte = size_t{1} << 20;
constexpr size_t kAnswerBytes = kMegabyte;
constexpr size_t kReadPiece = 65536;

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  bool Open() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Waits on one socket until a deadline, looking at the end signal all the while.
class Waiter {
 public:
  enum : int { kTimedOut = 0, kInterrupted = -1 };

  explicit Waiter(const EndSignalCheck& endSignal) : endSignal_(endSignal) {}

  void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
  int signal() const { return signal_; }

  // The events of `fd` among `events` (POLLERR or POLLHUP too), kTimedOut or kInterrupted.
  int Wait(int fd, short events) {
    while (true) {
      if (endSignal_) signal_ = endSignal_();
      if (signal_ != 0) return kInterrupted;
      const auto left = std::chrono::duration_cast<Milliseconds>(deadline_ - Clock::now());
      if (left.count() <= 0) return kTimedOut;
      pollfd entry{fd, events, 0};
      const int ready = poll(&entry, 1, static_cast<int>(std::min(left, kSignalLook).count()));
      if (ready > 0) return entry.revents;
      if (ready < 0 && errno != EINTR) return POLLERR;
    }
  }

 private:
  const EndSignalCheck& endSignal_;
  Clock::time_point deadline_;
  int signal_ = 0;
};

// A connected socket to `address`, or a closed one (the waiter tells whether a signal ended the
// wait). Every address a host name has is tried in turn, within the one deadline.
Socket Connect(const SchedulerAddress& address, Waiter& waiter) {
  const auto tryConnect = [&waiter](int family, const sockaddr* to, socklen_t length) {
    Socket socket(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Open()) return Socket();
    if (connect(socket.fd(), to, length) == 0) return socket;
    if (errno != EINPROGRESS && errno != EAGAIN) return Socket();
    const int events = waiter.Wait(socket.fd(), POLLOUT);
    int error = 0;
    socklen_t size = sizeof error;
    if (events <= 0 || getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return Socket();
    }
    return socket;
  };

  if (address.IsSocket()) {
    sockaddr_un unixAddress{};
    unixAddress.sun_family = AF_UNIX;
    if (address.host.size() >= sizeof unixAddress.sun_path) return Socket();
    std::memcpy(unixAddress.sun_path, address.host.c_str(), address.host.size() + 1);
    return tryConnect(AF_UNIX, reinterpret_cast<const sockaddr*>(&unixAddress), sizeof unixAddress);
  }
  std::string host = address.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0) return Socket();
  Socket socket;
  for (const addrinfo* at = found; at != nullptr && !socket.Open() && waiter.signal() == 0;
       at = at->ai_next) {
    socket = tryConnect(at->ai_family, at->ai_addr, at->ai_addrlen);
  }
  freeaddrinfo(found);
  return socket;
}

// The resource with every byte that has no place in a path percent-encoded.
std::string PathOf(const std::string& resource) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path;
  for (const char ch : resource) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("-._~/", ch) != nullptr;
    if (plain && byte != 0) {
      path += ch;
    } else {
      path += '%';
      path += kHex[byte >> 4];
      path += kHex[byte & 0xF];
    }
  }
  return path;
}

std::string RequestHead(const SchedulerAddress& address, const std::string& resource, size_t length) {
  return "POST " + PathOf(resource) +
         " HTTP/1.1\r\nHost: " + (address.IsSocket() ? "localhost" : address.Name()) +
         "\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n\r\n";
}

enum class Sent { Whole, AnswerFirst, TimedOut, Interrupted };

// Sends the pieces in order. The scheduler may answer before it has read them all (a refusal):
// then the answer is read, and the rest never sent.
Sent SendAll(int fd, std::span<const std::span<const uint8_t>> pieces, Waiter& waiter) {
  for (std::span<const uint8_t> piece : pieces) {
    while (!piece.empty()) {
      const int events = waiter.Wait(fd, POLLOUT | POLLIN);
      if (events == Waiter::kInterrupted) return Sent::Interrupted;
      if (events == Waiter::kTimedOut) return Sent::TimedOut;
      if ((events & POLLOUT) == 0) return Sent::AnswerFirst;
      const ssize_t sent = send(fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) {
        piece = piece.subspan(static_cast<size_t>(sent));
      } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return Sent::AnswerFirst;  // closed on us: whatever it said before is the answer
      }
    }
  }
  return Sent::Whole;
}

Exchange ReadAnswer(int fd, Waiter& waiter, size_t limit) {
  Exchange exchange;
  HttpAnswer answer(limit);
  std::array<uint8_t, kReadPiece> buffer{};
  while (answer.state() == HttpAnswer::State::Reading) {
    const int events = waiter.Wait(fd, POLLIN);
    if (events == Waiter::kInterrupted) {
      exchange.outcome = Exchange::Outcome::Interrupted;
      exchange.signal = waiter.signal();
      return exchange;
    }
    if (events == Waiter::kTimedOut) return exchange;  // no answer, or not the whole of it, in time
    const ssize_t got = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got > 0) {
      answer.Take({buffer.data(), static_cast<size_t>(got)});
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      if (answer.Taken() == 0) return exchange;  // closed without a word
      answer.End();
    }
  }
  if (answer.state() != HttpAnswer::State::Complete) {
    exchange.outcome = Exchange::Outcome::ImproperAnswer;
    return exchange;
  }
  exchange.outcome = Exchange::Outcome::Answered;
  exchange.httpStatus = answer.Status();
  exchange.body = answer.Body();
  return exchange;
}

// Sends the head and request, then the document as its spool gives it.
Sent SendRequest(int fd, const std::string& head, std::span<const uint8_t> request, const ByteSpool* document,
                 Waiter& waiter) {
  const std::span<const uint8_t> first[] = {{reinterpret_cast<const uint8_t*>(head.data()), head.size()},
                                            request};
  Sent sent = SendAll(fd, first, waiter);
  std::vector<uint8_t> buffer(document != nullptr ? kReadPiece : 0);
  for (size_t at = 0; sent == Sent::Whole && document != nullptr && at < document->Size();) {
    const size_t got = document->ReadAt(at, buffer);
    if (got == 0) return Sent::TimedOut;  // the spool cannot be read: the request cannot be whole
    const std::span<const uint8_t> piece[] = {{buffer.data(), got}};
    sent = SendAll(fd, piece, waiter);
    at += got;
  }
  return sent;
}

}  // namespace

Exchange PostIpp(const SchedulerAddress& address, const std::string& resource,
                 std::span<const uint8_t> request, const ByteSpool* document,
                 const EndSignalCheck& endSignal) {
  Waiter waiter(endSignal);
  Exchange interrupted;
  interrupted.outcome = Exchange::Outcome::Interrupted;

  waiter.SetDeadline(Clock::now() + kConnectTime);
  const Socket socket = Connect(address, waiter);
  if (waiter.signal() != 0) {
    interrupted.signal = waiter.signal();
    return interrupted;
  }
  if (!socket.Open()) return {};

  const size_t length = request.size() + (document != nullptr ? document->Size() : 0);
  waiter.SetDeadline(Clock::now() + kAnswerTime + kUploadPerMegabyte * (length / kMegabyte));
  const std::string head = RequestHead(address, resource, length);
  switch (SendRequest(socket.fd(), head, request, document, waiter)) {
    case Sent::Interrupted: interrupted.signal = waiter.signal(); return interrupted;
    case Sent::TimedOut: return {};
    default: break;
  }
  return ReadAnswer(socket.fd(), waiter, kAnswerBytes);
}

}  // namespace tagmora
