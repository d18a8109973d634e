#pragma once
// A floppy drive as the host serves it: a folder today, a disk image later. The DOS layer
// (names, masks, Find First/Next) sits on top and never touches the host itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace tagmora {

// One entry of a host directory, links followed.
struct HostEntry {
  bool isDirectory = false;
  bool readOnly = false;
  uint32_t dosDateTime = 0;  // packed DOS date (high word) and time (low word), local time
  int32_t size = 0;          // sizes above 2^31-1 report 2^31-1
};

// A moment on the host's real-time clock, the clock its file times are kept in.
struct HostTime {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  auto operator<=>(const HostTime&) const = default;
};

// What tells a host directory's state: which directory it is and when it last changed, as the
// host recorded them, and when they were read.
struct DirectoryStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  HostTime modified;       // the last change of its names
  HostTime statusChanged;  // the last change of the directory itself, its names included
  HostTime readAt;         // the host's clock just before the stamp was read

  // The same directory with the same change times; when the stamps were read does not count.
  bool SameState(const DirectoryStamp& other) const {
    return device == other.device && inode == other.inode && modified == other.modified &&
           statusChanged == other.statusChanged;
  }
};

// A host directory being read, one name at a time, in the host's order, without "." and "..".
// Only as much of the directory is read as the names asked for need.
class NameReader {
 public:
  virtual ~NameReader() = default;
  // The next name, valid until the next call: 0, kNoMoreFiles after the last name, or
  // kGeneralFailure when the read fails. A directory removed while it is read simply ends.
  [[nodiscard]] virtual int Next(std::string_view& name) = 0;
  // The stamp of the directory this reader has open, as it is now. False when the drive cannot
  // tell; then nothing learned from an earlier read of the directory is trusted.
  virtual bool Stamp(DirectoryStamp& stamp) {
    (void)stamp;
    return false;
  }
};

class Drive {
 public:
  virtual ~Drive() = default;
  // Starts reading the directory `hostPath` (host names joined with "/", empty for the drive's
  // root). Returns 0 with the reader, or a DOS error code: kDriveNotReady (drive root missing or
  // unreadable), kPathNotFound (directory missing), kAccessDenied, kGeneralFailure (I/O error).
  [[nodiscard]] virtual int OpenDirectory(const std::string& hostPath,
                                          std::unique_ptr<NameReader>& reader) = 0;
  // Looks up one entry of that directory. Returns false for anything that is not listed:
  // sockets, pipes, devices, broken links, vanished entries.
  [[nodiscard]] virtual bool Stat(const std::string& hostPath, std::string_view name, HostEntry& entry) = 0;
  // Reads the regular file `name` of that directory front to back, handing `each` its bytes a piece
  // at a time; `each` returns false to end the reading there. Returns 0, or kGeneralFailure when it
  // was not read whole (or is no regular file by the time it is opened).
  [[nodiscard]] virtual int ReadFile(const std::string& hostPath, std::string_view name,
                                     const std::function<bool(std::span<const uint8_t> bytes)>& each) {
    (void)hostPath;
    (void)name;
    (void)each;
    return kGeneralFailure;
  }

  // Calls `each` with every name of the directory, in order. Returns 0 or the error of the
  // open or of a read.
  [[nodiscard]] int ListNames(const std::string& hostPath,
                              const std::function<void(std::string_view name)>& each) {
    std::unique_ptr<NameReader> reader;
    if (const int code = OpenDirectory(hostPath, reader); code != 0) return code;
    std::string_view name;
    int code = 0;
    while ((code = reader->Next(name)) == 0) each(name);
    return code == kNoMoreFiles ? 0 : code;
  }
};

}  // namespace tagmora
