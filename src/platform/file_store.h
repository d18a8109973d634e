#pragma once
// Host files as DOS file handles: the settings file lives here. Every operation returns 0 or a DOS
// error code (kFileNotFound, kPathNotFound: no such directory, kAccessDenied, kOutOfMemory,
// kWriteProtected: read-only file system, kDiskWriteError: short write or no space,
// kGeneralFailure: I/O error). A handle is closed exactly once, by Close or Discard.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tagmora {

class FileStore {
 public:
  virtual ~FileStore() = default;

  // The directory that was current when the program started, as a full host path.
  virtual std::string StartupDirectory() = 0;
  // The settings file the user named in place of the one in the start-up directory, as a full
  // host path; empty when none was named.
  virtual std::string NamedSettingsFile() { return {}; }
  // DOS attributes of a path (10h directory, 01h read-only, 20h archive).
  [[nodiscard]] virtual int Attributes(const std::string& path, uint8_t& attributes) = 0;

  // An existing file, opened for reading and writing.
  [[nodiscard]] virtual int OpenReadWrite(const std::string& path, int& handle) = 0;
  // Reads up to `size` bytes; `got` tells how many came.
  [[nodiscard]] virtual int Read(int handle, void* buffer, size_t size, size_t& got) = 0;
  // Creates the file anew. What is written reaches the path only when Close succeeds, so a
  // failed write or close leaves the file as it was before.
  [[nodiscard]] virtual int Create(const std::string& path, int& handle) = 0;
  [[nodiscard]] virtual int Write(int handle, const void* buffer, size_t size, size_t& written) = 0;
  [[nodiscard]] virtual int Close(int handle) = 0;
  // Closes the handle without putting a created file in place: the path keeps what it held.
  // For a file that was opened, the same as Close without its result.
  virtual void Discard(int handle) = 0;
};

}  // namespace tagmora
