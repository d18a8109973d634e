#pragma once
// The answer to one HTTP/1.x request, read as its bytes come in: the status line, the header,
// and a body framed by Content-Length, by chunks or by the end of the connection. Interim
// answers (100 Continue) are passed over. The bytes come from another machine: the whole
// answer as sent may have at most the limit it is given, and whatever is not HTTP ends it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tagmora {

class HttpAnswer {
 public:
  enum class State {
    Reading,    // more bytes are due
    Complete,   // a whole final answer has come; Status() and Body() hold it
    Malformed,  // the bytes are not an HTTP answer, or the connection ended inside one
    TooLarge,   // the answer has, or announces, more bytes than the limit
  };

  explicit HttpAnswer(size_t limit) : limit_(limit) {}

  // The next bytes of the connection; what follows a complete answer is not looked at.
  void Take(std::span<const uint8_t> bytes);
  // The other side has closed the connection.
  void End();

  State state() const { return state_; }
  // The bytes taken so far.
  size_t Taken() const { return taken_; }
  int Status() const { return status_; }
  const std::vector<uint8_t>& Body() const { return body_; }

 private:
  enum class Part { StatusLine, Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClosed };

  // Each takes one whole line (without its end), and may move to another part.
  void StatusLine(const std::string& line);
  void HeaderLine(const std::string& line);
  void HeaderEnd();
  void ChunkSizeLine(const std::string& line);
  // Body bytes from `bytes` at `at`, as many as the part takes.
  void BodyBytes(std::span<const uint8_t> bytes, size_t& at);
  void Fail(State state) { state_ = state; }

  size_t limit_;
  State state_ = State::Reading;
  Part part_ = Part::StatusLine;
  size_t taken_ = 0;
  std::string line_;  // the line being read
  int status_ = 0;
  bool chunked_ = false;
  bool lengthKnown_ = false;
  size_t length_ = 0;     // Content-Length, when known
  size_t remaining_ = 0;  // of the body with a length, or of the chunk being read
  std::vector<uint8_t> body_;
};

}  // namespace tagmora
