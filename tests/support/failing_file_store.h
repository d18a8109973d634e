#pragma once
// Host files that fail on request: the next operation of a kind returns the DOS code set for
// it (once), so a test can show what a failed open, read, create, write or close leaves behind.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/host/host_file_store.h"

namespace tagmora::testing {

class FailingFileStore : public FileStore {
 public:
  explicit FailingFileStore(const std::string& startupDirectory) : host_(startupDirectory) {}

  // One-shot failures: the next call of that kind fails with the code, then the field is 0 again.
  int failOpen = 0, failRead = 0, failCreate = 0, failWrite = 0, failClose = 0;
  // The next write stores only this many bytes and reports success with the short count.
  int shortWrite = -1;

  std::string StartupDirectory() override { return host_.StartupDirectory(); }
  int Attributes(const std::string& path, uint8_t& attributes) override {
    return host_.Attributes(path, attributes);
  }
  int OpenReadWrite(const std::string& path, int& handle) override {
    return Take(failOpen) ? last_ : host_.OpenReadWrite(path, handle);
  }
  int Read(int handle, void* buffer, size_t size, size_t& got) override {
    got = 0;
    return Take(failRead) ? last_ : host_.Read(handle, buffer, size, got);
  }
  int Create(const std::string& path, int& handle) override {
    return Take(failCreate) ? last_ : host_.Create(path, handle);
  }
  int Write(int handle, const void* buffer, size_t size, size_t& written) override {
    written = 0;
    if (Take(failWrite)) return last_;
    if (shortWrite >= 0) {
      const size_t part = std::min(size, static_cast<size_t>(shortWrite));
      shortWrite = -1;
      return host_.Write(handle, buffer, part, written);
    }
    return host_.Write(handle, buffer, size, written);
  }
  int Close(int handle) override {
    if (!Take(failClose)) return host_.Close(handle);
    host_.Discard(handle);  // a close that fails never puts the new file in place
    return last_;
  }
  void Discard(int handle) override { host_.Discard(handle); }

 private:
  bool Take(int& code) {
    last_ = code;
    code = 0;
    return last_ != 0;
  }

  HostFileStore host_;
  int last_ = 0;
};

}  // namespace tagmora::testing
