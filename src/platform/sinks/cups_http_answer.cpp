#include "platform/sinks/cups_http_answer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/text.h"

namespace tagmora {
namespace {

constexpr int kNoContent = 204;
constexpr int kNotModified = 304;
constexpr int kFirstFinalStatus = 200;

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A header field name: visible characters but the separators.
bool IsToken(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte > 0x20 && byte < 0x7F &&
           std::string_view("()<>@,;:\\\"/[]?={}").find(ch) == std::string_view::npos;
  });
}

// The number at the start of `digits` in `base`, and where its digits end; false when it is
// larger than `limit`.
bool NumberWithin(std::string_view digits, int base, size_t limit, size_t& value, size_t& end) {
  value = 0;
  const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  end = static_cast<size_t>(last - digits.data());
  return error != std::errc::result_out_of_range && value <= limit;
}

}  // namespace

void HttpAnswer::Take(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (state_ == State::Reading && at < bytes.size()) {
    if (taken_ >= limit_) {
      Fail(State::TooLarge);
      break;
    }
    if (part_ == Part::Body || part_ == Part::ChunkData || part_ == Part::UntilClosed) {
      BodyBytes(bytes, at);
      continue;
    }
    const uint8_t byte = bytes[at++];
    ++taken_;
    if (byte != '\n') {
      line_ += static_cast<char>(byte);
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    const std::string line = std::move(line_);
    line_.clear();
    switch (part_) {
      case Part::StatusLine: StatusLine(line); break;
      case Part::Header: HeaderLine(line); break;
      case Part::ChunkSize: ChunkSizeLine(line); break;
      case Part::ChunkEnd:
        if (line.empty()) {
          part_ = Part::ChunkSize;
        } else {
          Fail(State::Malformed);
        }
        break;
      case Part::Trailer:
        if (line.empty()) state_ = State::Complete;
        break;
      default: break;
    }
  }
}

void HttpAnswer::End() {
  if (state_ == State::Reading) state_ = part_ == Part::UntilClosed ? State::Complete : State::Malformed;
}

// "HTTP/1.1 200 OK": the version, a space, three digits, and the reason after a space.
void HttpAnswer::StatusLine(const std::string& line) {
  if (line.empty()) return;  // a stray line end before the answer
  const std::string_view text(line);
  const bool valid = text.size() >= 12 && text.starts_with("HTTP/") && IsDigit(text[5]) && text[6] == '.' &&
                     IsDigit(text[7]) && text[8] == ' ' && IsDigit(text[9]) && IsDigit(text[10]) &&
                     IsDigit(text[11]) && (text.size() == 12 || text[12] == ' ');
  if (!valid) {
    Fail(State::Malformed);
    return;
  }
  status_ = (text[9] - '0') * 100 + (text[10] - '0') * 10 + (text[11] - '0');
  chunked_ = false;
  lengthKnown_ = false;
  length_ = 0;
  part_ = Part::Header;
}

void HttpAnswer::HeaderLine(const std::string& line) {
  if (line.empty()) {
    HeaderEnd();
    return;
  }
  if (line[0] == ' ' || line[0] == '\t') return;  // the folded rest of a field that is not read
  const size_t colon = line.find(':');
  const std::string_view text(line);
  if (colon == std::string::npos || !IsToken(text.substr(0, colon))) {
    Fail(State::Malformed);
    return;
  }
  const std::string_view name = text.substr(0, colon);
  const std::string_view value = Trimmed(text.substr(colon + 1));
  if (EqualsNoCase(name, "Content-Length")) {
    if (value.empty() || !std::ranges::all_of(value, IsDigit)) {
      Fail(State::Malformed);
      return;
    }
    size_t length = 0, end = 0;
    if (!NumberWithin(value, 10, limit_, length, end)) {
      Fail(State::TooLarge);
      return;
    }
    if (lengthKnown_ && length != length_) {
      Fail(State::Malformed);
      return;
    }
    lengthKnown_ = true;
    length_ = length;
  } else if (EqualsNoCase(name, "Transfer-Encoding")) {
    // Only chunks can be undone here; "identity" is no coding at all.
    size_t start = 0;
    while (start <= value.size()) {
      const size_t comma = std::min(value.find(',', start), value.size());
      const std::string_view coding = Trimmed(value.substr(start, comma - start));
      if (EqualsNoCase(coding, "chunked")) {
        chunked_ = true;
      } else if (!coding.empty() && !EqualsNoCase(coding, "identity")) {
        Fail(State::Malformed);
        return;
      }
      start = comma + 1;
    }
  }
}

void HttpAnswer::HeaderEnd() {
  if (status_ < kFirstFinalStatus) {
    part_ = Part::StatusLine;  // an interim answer: the final one follows
    status_ = 0;
    return;
  }
  const bool noBody =
      status_ == kNoContent || status_ == kNotModified || (!chunked_ && lengthKnown_ && length_ == 0);
  if (noBody) {
    state_ = State::Complete;
  } else if (chunked_) {
    part_ = Part::ChunkSize;
  } else if (!lengthKnown_) {
    part_ = Part::UntilClosed;
  } else {
    part_ = Part::Body;
    remaining_ = length_;
  }
}

// The size in hexadecimal, and perhaps extensions after a semicolon.
void HttpAnswer::ChunkSizeLine(const std::string& line) {
  size_t size = 0, digits = 0;
  if (!NumberWithin(line, 16, limit_, size, digits)) {
    Fail(State::TooLarge);
    return;
  }
  const std::string_view rest = Trimmed(std::string_view(line).substr(digits));
  if (digits == 0 || (!rest.empty() && rest[0] != ';')) {
    Fail(State::Malformed);
    return;
  }
  if (size == 0) {
    part_ = Part::Trailer;
    return;
  }
  remaining_ = size;
  part_ = Part::ChunkData;
}

void HttpAnswer::BodyBytes(std::span<const uint8_t> bytes, size_t& at) {
  size_t count = std::min(bytes.size() - at, limit_ - taken_);
  if (part_ != Part::UntilClosed) count = std::min(count, remaining_);
  body_.insert(body_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
  at += count;
  taken_ += count;
  if (part_ == Part::UntilClosed) return;
  remaining_ -= count;
  if (remaining_ > 0) return;
  if (part_ == Part::Body) {
    state_ = State::Complete;
  } else {
    part_ = Part::ChunkEnd;
  }
}

}  // namespace tagmora
