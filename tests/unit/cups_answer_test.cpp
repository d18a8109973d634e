// A CUPS scheduler's answer as the program reads it: the HTTP answer around it, whole, cut
// short, malformed or too large, fed at once and a byte at a time; and the IPP message inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sinks/cups_http_answer.h"
#include "platform/sinks/cups_ipp.h"

namespace tagmora {
namespace {

using State = HttpAnswer::State;

constexpr size_t kLimit = 200;

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

struct Read {
  State state;
  int status;
  std::string body;
};

// The answer read from `bytes` in pieces of `piece` bytes, then the connection closed if `closed`.
Read ReadAnswer(const std::string& bytes, size_t piece, bool closed) {
  HttpAnswer answer(kLimit);
  for (size_t at = 0; at < bytes.size(); at += piece) answer.Take(Bytes(bytes.substr(at, piece)));
  if (closed) answer.End();
  return {answer.state(), answer.Status(), std::string(answer.Body().begin(), answer.Body().end())};
}

TEST(HttpAnswerTest, AnswersAreReadWholeOrRefused) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool closed;
    State state;
    std::string body;
  } cases[] = {
      {"a body of its length", ok + "Content-Length: 5\r\n\r\nhelloMORE", false, State::Complete, "hello"},
      {"the field name in any case", ok + "content-LENGTH:  2 \r\n\r\nok", false, State::Complete, "ok"},
      {"the same length twice", ok + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok", false,
       State::Complete, "ok"},
      {"chunks, an extension and a trailer",
       ok + "Transfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n",
       false, State::Complete, "hello, world!!!"},
      {"chunks win over a length",
       ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
       State::Complete, "ok"},
      {"a body to the connection's end", "HTTP/1.0 200 OK\r\n\r\nall of it", true, State::Complete,
       "all of it"},
      {"a body to an end not yet come", "HTTP/1.0 200 OK\r\n\r\nall of", false, State::Reading, "all of"},
      {"an interim answer passed over", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok",
       false, State::Complete, "ok"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete, ""},
      {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Complete, "ok"},
      {"a header that has not ended", ok + "Content-Type: application/ipp\r\n", false, State::Reading, ""},
      {"the limit exactly", ok + "Content-Length: 160\r\n\r\n" + std::string(160, 'b'), false,
       State::Complete, std::string(160, 'b')},

      {"no HTTP at all", "SSH-2.0-OpenSSH_9.2\r\n", false, State::Malformed, ""},
      {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false, State::Malformed, ""},
      {"a version that is no number", "HTTP/x.1 200 OK\r\n\r\n", false, State::Malformed, ""},
      {"a field without a colon", ok + "Content-Length 2\r\n\r\nok", false, State::Malformed, ""},
      {"a field name with a blank", ok + "Content Length: 2\r\n\r\nok", false, State::Malformed, ""},
      {"a length that is no number", ok + "Content-Length: 2x\r\n\r\nok", false, State::Malformed, ""},
      {"two lengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok!", false, State::Malformed, ""},
      {"a coding that cannot be undone", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n", false,
       State::Malformed, ""},
      {"a chunk size that is no number", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false,
       State::Malformed, ""},
      {"a chunk longer than its size", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", false,
       State::Malformed, "ok"},
      {"cut short in the body", ok + "Content-Length: 9\r\n\r\nhalf", true, State::Malformed, "half"},
      {"cut short in the header", ok + "Content-Len", true, State::Malformed, ""},

      {"a length beyond the limit", ok + "Content-Length: 201\r\n\r\n", false, State::TooLarge, ""},
      {"a length of many digits", ok + "Content-Length: 99999999999999999999999999\r\n", false,
       State::TooLarge, ""},
      {"a chunk beyond the limit", ok + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", false,
       State::TooLarge, ""},
      {"a body to the end beyond the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(300, 'b'), false,
       State::TooLarge, std::string(181, 'b')},
      {"a header without end", ok + std::string(300, 'h'), false, State::TooLarge, ""},
  };
  for (const auto& c : cases) {
    for (const size_t piece : {c.bytes.size(), size_t{1}, size_t{7}}) {
      const Read read = ReadAnswer(c.bytes, piece, c.closed);
      EXPECT_EQ(read.state, c.state) << c.what << ", in pieces of " << piece;
      EXPECT_EQ(read.body, c.body) << c.what << ", in pieces of " << piece;
      if (c.state == State::Complete) {
        EXPECT_NE(read.status, 0) << c.what;
      }
    }
  }
}

TEST(HttpAnswerTest, TheFinalStatusIsKept) {
  for (const int status : {200, 403, 426, 500}) {
    const Read read =
        ReadAnswer("HTTP/1.1 " + std::to_string(status) + " Why\r\nContent-Length: 0\r\n\r\n", 3, false);
    EXPECT_EQ(read.state, State::Complete);
    EXPECT_EQ(read.status, status);
  }
}

std::string Attribute(uint8_t tag, const std::string& name, const std::string& value) {
  std::string bytes(1, static_cast<char>(tag));
  for (const std::string* part : {&name, &value}) {
    bytes += static_cast<char>(part->size() >> 8);
    bytes += static_cast<char>(part->size() & 0xFF);
    bytes += *part;
  }
  return bytes;
}

// An IPP answer of version 2.0 with `status`, request id 1, its operation attributes and a
// printer group of `printer`.
std::string IppAnswerBytes(int status, const std::string& operation, const std::string& printer) {
  std::string bytes = {2, 0, static_cast<char>(status >> 8), static_cast<char>(status & 0xFF), 0, 0, 0, 1, 1};
  bytes +=
      Attribute(0x47, "attributes-charset", "utf-8") + Attribute(0x48, "attributes-natural-language", "en");
  bytes += operation;
  if (!printer.empty()) bytes += '\x04' + printer;
  return bytes + '\x03';
}

TEST(IppAnswerTest, TheStatusTheQueueAndWhetherItAcceptsJobsAreRead) {
  const std::string accepting = Attribute(0x22, "printer-is-accepting-jobs", std::string(1, '\0'));
  const std::optional<IppAnswer> queue =
      ReadIppAnswer(Bytes(IppAnswerBytes(0, "", Attribute(0x42, "printer-name", "labels") + accepting)));
  ASSERT_TRUE(queue);
  EXPECT_TRUE(queue->Succeeded());
  EXPECT_EQ(queue->printerName, "labels");
  EXPECT_EQ(queue->acceptingJobs, false);
  EXPECT_EQ(queue->message, "");

  const std::optional<IppAnswer> missing = ReadIppAnswer(
      Bytes(IppAnswerBytes(kIppNotFound, Attribute(0x41, "status-message", "No such queue"), "")));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->Succeeded());
  EXPECT_EQ(missing->status, kIppNotFound);
  EXPECT_EQ(missing->message, "No such queue");
  EXPECT_EQ(missing->acceptingJobs, std::nullopt);
}

TEST(IppAnswerTest, WhatIsNoWholeIppMessageIsNoAnswer) {
  const std::string whole = IppAnswerBytes(0, "", Attribute(0x42, "printer-name", "labels"));
  for (const std::string& body : {std::string(), whole.substr(0, 5), whole.substr(0, whole.size() - 1),
                                  std::string("<html>Not a printer</html>")}) {
    EXPECT_FALSE(ReadIppAnswer(Bytes(body))) << body.size() << " bytes";
  }
}

}  // namespace
}  // namespace tagmora
