#include "platform/host/byte_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace tagmora {
namespace {

constexpr size_t kPiece = size_t{64} * 1024;  // bytes gathered in memory before they go to the file

// The folder temporary files go in: the one TMPDIR names, else /tmp.
std::string TemporaryFolder() {
  const char* named = std::getenv("TMPDIR");
  struct stat folder {};
  if (named != nullptr && named[0] == '/' && stat(named, &folder) == 0 && S_ISDIR(folder.st_mode))
    return named;
  return "/tmp";
}

// A file there without a name, to read and write; -1 when none can be made.
int UnnamedFile() {
  const std::string folder = TemporaryFolder();
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a fresh name, let go at once.
  std::string name = folder + "/tagmora-spool-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

}  // namespace

ByteSpool::ByteSpool() : fd_(UnnamedFile()), fileTakes_(fd_ >= 0) {}

ByteSpool::~ByteSpool() {
  if (fd_ >= 0) close(fd_);
}

size_t ByteSpool::ToFile(std::span<const uint8_t> bytes) {
  size_t written = 0;
  while (fileTakes_ && written < bytes.size()) {
    const ssize_t n =
        pwrite(fd_, bytes.data() + written, bytes.size() - written, static_cast<off_t>(inFile_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fileTakes_ = false;  // full, or too large: the rest stays in memory
      break;
    }
    written += static_cast<size_t>(n);
    inFile_ += static_cast<size_t>(n);
  }
  return written;
}

void ByteSpool::Append(std::span<const uint8_t> bytes) {
  const size_t count = bytes.size();
  if (fileTakes_ && memory_.size() + bytes.size() >= kPiece) {
    memory_.erase(0, ToFile({reinterpret_cast<const uint8_t*>(memory_.data()), memory_.size()}));
    if (memory_.empty()) bytes = bytes.subspan(ToFile(bytes));
  }
  memory_.append(bytes.begin(), bytes.end());
  size_ += count;
}

void ByteSpool::Cut(size_t size) {
  if (size >= size_) return;
  if (size <= inFile_) {
    memory_.clear();
    inFile_ = size;  // what the file holds past it is written over
  } else {
    memory_.resize(size - inFile_);
  }
  size_ = size;
}

bool ByteSpool::FromFile(size_t from, std::span<uint8_t> into) const {
  for (size_t got = 0; got < into.size();) {
    const ssize_t n = pread(fd_, into.data() + got, into.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool ByteSpool::Read(size_t from, size_t to,
                     const std::function<void(std::span<const uint8_t>)>& take) const {
  to = std::min(to, size_);
  if (from >= to) return true;
  if (from < inFile_) {
    std::vector<uint8_t> buffer(std::min(std::min(to, inFile_) - from, kPiece));
    while (from < std::min(to, inFile_)) {
      const std::span<uint8_t> piece(buffer.data(), std::min(buffer.size(), std::min(to, inFile_) - from));
      if (!FromFile(from, piece)) return false;
      take(piece);
      from += piece.size();
    }
  }
  for (; from < to; from += kPiece) {
    take({reinterpret_cast<const uint8_t*>(memory_.data()) + (from - inFile_), std::min(kPiece, to - from)});
  }
  return true;
}

size_t ByteSpool::ReadAt(size_t from, std::span<uint8_t> into) const {
  if (from >= size_) return 0;
  const size_t count = std::min(into.size(), size_ - from);
  const size_t fromFile = from < inFile_ ? std::min(count, inFile_ - from) : 0;
  if (fromFile > 0 && !FromFile(from, into.first(fromFile))) return 0;
  std::copy_n(memory_.data() + (from + fromFile - inFile_), count - fromFile, into.data() + fromFile);
  return count;
}

}  // namespace tagmora
