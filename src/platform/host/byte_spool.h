#pragma once
// Bytes put aside to be read again later, kept in an unnamed temporary file (in the folder TMPDIR
// names, else /tmp) so that keeping them costs no memory. What the file does not take (no temporary file
// could be made, the file system is full, the file may grow no further) stays in memory, every byte of it:
// the spool never loses one. The file goes with the spool, and with the process if it ends first.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tagmora {

class ByteSpool {
 public:
  ByteSpool();
  ~ByteSpool();
  ByteSpool(const ByteSpool&) = delete;
  ByteSpool& operator=(const ByteSpool&) = delete;

  // Puts the bytes after those put before; may throw std::bad_alloc once they are kept in memory.
  void Append(std::span<const uint8_t> bytes);
  size_t Size() const { return size_; }
  // Drops the bytes from `size` on; the next ones appended follow those before it.
  void Cut(size_t size);
  // Hands bytes [from, to) to `take`, in order, in pieces of at most 64 KiB; false when the
  // file could not be read back, `take` having had only the bytes before. `take` must not
  // append to this spool.
  bool Read(size_t from, size_t to, const std::function<void(std::span<const uint8_t>)>& take) const;
  // Copies the bytes from `from` on into `into`, as many as fit and there are: how many; fewer
  // than that only when the file could not be read back.
  size_t ReadAt(size_t from, std::span<uint8_t> into) const;

 private:
  // Writes `bytes` at the file's end: how many it took. A file that takes fewer takes no more.
  size_t ToFile(std::span<const uint8_t> bytes);
  // Reads [from, from + into.size()) of the file's part: whether all of it was read.
  bool FromFile(size_t from, std::span<uint8_t> into) const;

  int fd_;                  // the file; -1 when none could be made
  bool fileTakes_ = false;  // the file still takes bytes
  size_t inFile_ = 0;       // bytes [0, inFile_) are in the file
  std::string memory_;      // the bytes after them, [inFile_, size_)
  size_t size_ = 0;
};

}  // namespace tagmora
