#include "platform/host/byte_spool.h"

#include <algorithm>
#include <vector>

namespace tagmora {

ByteSpool::ByteSpool() : file_(std::tmpfile()) {}

ByteSpool::~ByteSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

void ByteSpool::Append(std::span<const uint8_t> bytes) {
  if (file_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    // The disk is full: what was spooled moves to memory, and the rest follows it there.
    std::string kept;
    Read(0, size_, [&](std::span<const uint8_t> piece) { kept.append(piece.begin(), piece.end()); });
    std::fclose(file_);
    file_ = nullptr;
    memory_ = std::move(kept);
  }
  if (file_ == nullptr) memory_.append(bytes.begin(), bytes.end());
  size_ += bytes.size();
}

void ByteSpool::Read(size_t from, size_t to, const std::function<void(std::span<const uint8_t>)>& take) {
  to = std::min(to, size_);
  if (from >= to) return;
  if (file_ == nullptr) {
    take({reinterpret_cast<const uint8_t*>(memory_.data()) + from, to - from});
    return;
  }
  std::fflush(file_);
  std::vector<uint8_t> buffer(std::min<size_t>(to - from, size_t{64} * 1024));
  if (std::fseek(file_, static_cast<long>(from), SEEK_SET) == 0) {
    while (from < to) {
      const size_t n = std::fread(buffer.data(), 1, std::min(buffer.size(), to - from), file_);
      if (n == 0) break;
      take({buffer.data(), n});
      from += n;
    }
  }
  std::fseek(file_, 0, SEEK_END);
}

size_t ByteSpool::ReadAt(size_t from, std::span<uint8_t> into) const {
  if (from >= size_) return 0;
  const size_t count = std::min(into.size(), size_ - from);
  if (file_ == nullptr) {
    std::copy_n(memory_.data() + from, count, into.data());
    return count;
  }
  std::fflush(file_);
  size_t got = 0;
  if (std::fseek(file_, static_cast<long>(from), SEEK_SET) == 0)
    got = std::fread(into.data(), 1, count, file_);
  std::fseek(file_, 0, SEEK_END);
  return got;
}

}  // namespace tagmora
