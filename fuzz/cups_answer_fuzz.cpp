// A CUPS scheduler's answer: any bytes read as the HTTP answer to a request, in pieces as a
// connection brings them, and the body of a complete one read as an IPP message. Whatever comes,
// the reader keeps no more than its limit, gives the same answer however the bytes are cut,
// and the IPP reading of a body, or of the bytes themselves, never fails unsafely, nor does
// finding a label's media among the media an answer lists.
// fuzz-seconds: 30
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/sinks/cups_http_answer.h"
#include "platform/sinks/cups_ipp.h"
#include "platform/sinks/cups_media.h"

namespace {

constexpr size_t kLimit = 4096;

void Check(bool condition) {
  if (!condition) std::abort();
}

tagmora::HttpAnswer ReadInPieces(std::span<const uint8_t> bytes, size_t piece, bool closed) {
  tagmora::HttpAnswer answer(kLimit);
  while (!bytes.empty()) {
    const size_t count = std::min(piece, bytes.size());
    answer.Take(bytes.first(count));
    bytes = bytes.subspan(count);
  }
  if (closed) answer.End();
  return answer;
}

}  // namespace

// The first byte chooses the pieces' size and whether the connection closes after the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return -1;
  const size_t piece = 1 + (data[0] & 0x3F);
  const bool closed = (data[0] & 0x40) != 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);

  const tagmora::HttpAnswer pieces = ReadInPieces(bytes, piece, closed);
  const tagmora::HttpAnswer whole = ReadInPieces(bytes, bytes.size() + 1, closed);
  Check(pieces.state() == whole.state());
  Check(pieces.Taken() <= kLimit && pieces.Body().size() <= pieces.Taken());
  if (pieces.state() == tagmora::HttpAnswer::State::Complete) {
    Check(pieces.Status() == whole.Status() && pieces.Body() == whole.Body());
    Check(pieces.Status() >= 200 && pieces.Status() <= 999);
    static_cast<void>(tagmora::ReadIppAnswer(pieces.Body()));
  }
  // The media a queue lists are read for the one of a label's size.
  if (const std::optional<tagmora::IppAnswer> answer = tagmora::ReadIppAnswer(bytes))
    static_cast<void>(tagmora::MediaOfSize(answer->media, {154, 198}));
  return 0;
}
