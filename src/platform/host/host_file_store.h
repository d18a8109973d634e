#pragma once
// Host files for the settings file and batch mode's catalogues. A created file is written to a
// hidden temporary file beside it and renamed over the old one when it is closed, so a failed
// save keeps the old settings.
#include <map>
#include <memory>
#include <string>

#include "platform/file_store.h"
#include "platform/output_check.h"

namespace tagmora {

class HostFileStore : public FileStore {
 public:
  HostFileStore();
  // `namedSettingsFile`: see FileStore::NamedSettingsFile. `check` (when given) is asked about
  // every file Create makes (output_check.h): when it is created and just before it is renamed
  // into place; a refusal is kAccessDenied, and nothing is written.
  explicit HostFileStore(std::string startupDirectory, std::string namedSettingsFile = {},
                         std::shared_ptr<OutputCheck> check = nullptr);
  ~HostFileStore() override;
  HostFileStore(const HostFileStore&) = delete;
  HostFileStore& operator=(const HostFileStore&) = delete;

  std::string StartupDirectory() override { return startupDirectory_; }
  std::string NamedSettingsFile() override { return namedSettingsFile_; }
  [[nodiscard]] int Attributes(const std::string& path, uint8_t& attributes) override;
  // A file without any write permission bit is read-only: it is refused with 5, even for root.
  // Links are followed only as link_policy.h allows; another user's link is refused with 5.
  [[nodiscard]] int OpenReadWrite(const std::string& path, int& handle) override;
  [[nodiscard]] int Read(int handle, void* buffer, size_t size, size_t& got) override;
  // Refused with kAccessDenied when the path is a directory or a read-only file. The new file keeps
  // the permissions of the file it replaces; a link is followed, so the file it names is replaced,
  // when link_policy.h allows it (kAccessDenied otherwise, and nothing is written).
  [[nodiscard]] int Create(const std::string& path, int& handle) override;
  [[nodiscard]] int Write(int handle, const void* buffer, size_t size, size_t& written) override;
  [[nodiscard]] int Close(int handle) override;
  void Discard(int handle) override;

 private:
  struct Replacement {
    std::string path;  // as Create was given it
    std::string target;
    std::string temporary;
    bool failed = false;
  };

  std::string startupDirectory_;
  std::string namedSettingsFile_;
  std::shared_ptr<OutputCheck> check_;
  std::map<int, Replacement> replacements_;
};

// The DOS error code for a host errno.
[[nodiscard]] int DosErrorFromErrno(int error);

// Reads from `fd` until `size` bytes or the end of the file, through interruptions; `got` is
// what was read, also when a read fails. Returns 0 or the DOS error of the failed read.
[[nodiscard]] int ReadFully(int fd, void* buffer, size_t size, size_t& got);

}  // namespace tagmora
