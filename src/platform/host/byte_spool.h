#pragma once
// Bytes put aside to be read again later, kept in an unnamed temporary file so that keeping them
// costs no memory (in memory only when no temporary file can be made). The file goes with the
// spool, and with the process if it ends first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

  void Append(std::span<const uint8_t> bytes);
  size_t Size() const { return size_; }
  // Hands bytes [from, to) to `take`, in order, in pieces of at most 64 KiB.
  void Read(size_t from, size_t to, const std::function<void(std::span<const uint8_t>)>& take);
  // Copies the bytes from `from` on into `into`, as many as fit and there are: how many.
  size_t ReadAt(size_t from, std::span<uint8_t> into) const;

 private:
  std::FILE* file_;
  std::string memory_;  // when there is no file
  size_t size_ = 0;
};

}  // namespace tagmora
