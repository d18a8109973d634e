#include "platform/images/gzip_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tagmora {
namespace {

constexpr size_t kInputBlock = size_t{64} * 1024;
// Deflate data between a gzip header and trailer, which zlib reads and checks itself.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

GzipStream::GzipStream(const ZlibCalls& zlib, const DiskFile& file)
    : zlib_(zlib), file_(file), input_(kInputBlock) {
  started_ = zlib_.Begin(stream_, kGzipWindowBits) == Z_OK;
  failed_ = !started_;
}

GzipStream::~GzipStream() {
  if (started_) zlib_.finish(&stream_);
}

GzipStream::Taken GzipStream::Refill() {
  const size_t kept = stream_.avail_in;
  if (kept > 0) std::memmove(input_.data(), stream_.next_in, kept);
  const uint64_t left = file_.Size() > offset_ ? file_.Size() - offset_ : 0;
  const auto length = static_cast<size_t>(std::min<uint64_t>(left, input_.size() - kept));
  stream_.next_in = input_.data();
  stream_.avail_in = static_cast<uInt>(kept);
  if (length == 0) return Taken::End;
  if (file_.Read(offset_, input_.data() + kept, length) != 0) return Taken::Failed;
  offset_ += length;
  stream_.avail_in = static_cast<uInt>(kept + length);
  return Taken::More;
}

bool GzipStream::AnotherMember() {
  if (stream_.avail_in < 2) {
    const Taken taken = Refill();
    if (taken == Taken::Failed) failed_ = true;
    if (taken != Taken::More && stream_.avail_in < 2) return false;
  }
  if (stream_.next_in[0] != 0x1F || stream_.next_in[1] != 0x8B) return false;
  if (zlib_.reset(&stream_) != Z_OK) failed_ = true;
  return !failed_;
}

ptrdiff_t GzipStream::Read(uint8_t* into, size_t length) {
  stream_.next_out = into;
  stream_.avail_out = static_cast<uInt>(std::min<size_t>(length, UINT_MAX));
  const uInt asked = stream_.avail_out;
  while (!failed_ && !ended_ && stream_.avail_out > 0) {
    // Inside a member the file must go on: a member cut short is damaged.
    if (stream_.avail_in == 0 && Refill() != Taken::More) {
      failed_ = true;
      break;
    }
    const int status = zlib_.inflateSome(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      ended_ = !AnotherMember();
    } else if (status != Z_OK) {
      failed_ = true;  // not deflate data, a CRC or length that does not match, out of memory
    }
  }
  if (failed_) return -1;
  return static_cast<ptrdiff_t>(asked - stream_.avail_out);
}

}  // namespace tagmora
