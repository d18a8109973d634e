#pragma once
// The host file that holds a disk: an image file or a block device, opened once, read-only, and
// read with pread only (nothing is ever written to it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tagmora {

// Which file a host file is, and as it was: a file put in its place or changed since (by its size
// or modification time) has another stamp.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

class DiskFile {
 public:
  // Opens `path`. Returns 0 with the file, kAccessDenied when the user may not read it, or
  // kDriveNotReady when it cannot be opened otherwise, is neither a regular file nor a block
  // device, or is a drive that holds no disk.
  [[nodiscard]] static int Open(const std::string& path, std::unique_ptr<DiskFile>& file);

  DiskFile(int fd, uint64_t size, bool device) : fd_(fd), size_(size), device_(device) {}
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  uint64_t Size() const { return size_; }
  bool IsDevice() const { return device_; }
  // The file's stamp as it is now.
  FileStamp Stamp() const;

  // Reads `length` bytes at `offset`. Returns 0, kSectorNotFound when any of them lies beyond the
  // end (or the file shrank since it was opened), kDriveNotReady when the drive holds no disk,
  // kGeneralFailure when the read fails.
  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) const;

 private:
  int fd_;
  uint64_t size_;
  bool device_;
};

}  // namespace tagmora
