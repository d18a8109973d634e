#pragma once
// What a gzip file holds, as gunzip unpacks it: member after member (bgzip's blocks, or files
// compressed one by one and put together with cat), each held to the CRC-32 and length its
// trailer gives. After a member, anything that does not begin another is ignored, as gunzip
// ignores it (zero bytes a tape or a transfer added).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/images/disk_file.h"
#include "platform/images/zlib_calls.h"

namespace tagmora {

class GzipStream {
 public:
  // Reads `file` from its first byte through `zlib`, which must be loaded; both must outlive it.
  GzipStream(const ZlibCalls& zlib, const DiskFile& file);
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // Unpacks up to `length` bytes into `into`. Returns how many (0: the data has ended), or -1
  // when it is damaged: a member cut short, not deflate data, or whose CRC or length does not
  // match its trailer; the file's first member missing counts too.
  [[nodiscard]] ptrdiff_t Read(uint8_t* into, size_t length);

 private:
  enum class Taken { More, End, Failed };
  // Takes more of the file into the stream's input, after what it has not used yet: More, End
  // when the file has no more, or Failed when the read failed.
  Taken Refill();
  // After a member's end: whether another one begins where it ended.
  bool AnotherMember();

  const ZlibCalls& zlib_;
  const DiskFile& file_;
  z_stream stream_{};
  bool started_ = false;  // inflate has been begun (and must be ended)
  bool ended_ = false;    // the last member has ended
  bool failed_ = false;
  uint64_t offset_ = 0;  // of the file's next byte to take in
  std::vector<uint8_t> input_;
};

}  // namespace tagmora
