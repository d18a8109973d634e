#pragma once
// The file a drawn document (a PDF, a PNG page) is written to. The path's links are followed as
// link_policy.h allows, so a user's own link keeps pointing where it did and the file it names
// gets the new content, while another user's link in a shared folder is refused. A regular file
// (or a path with no file yet) is written under a fresh temporary name beside the file and
// renamed over it only when complete, so an earlier file survives any failure whole; the
// temporary file takes the old file's mode, and its owner and group where the user may give
// them. A FIFO or a character device is written in place as the bytes come, with no temporary
// file and no rename. The check a file is opened with (output_check.h) is asked about the followed
// file when it is opened and again just before the new file is renamed over it.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/output_check.h"

struct stat;

namespace tagmora {

class OutputFile {
 public:
  OutputFile() = default;
  // A file never committed leaves nothing behind.
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // 0 or the DOS error code: kPathNotFound (no such folder); kAccessDenied (a folder or another
  // kind of file in the way, a file the user may not write, another user's link, a file `check`
  // refuses); kDeviceNotReady (a FIFO that nobody reads, or a device that is not ready). `check`
  // (none: null) must outlive the file.
  [[nodiscard]] int Open(const std::string& path, OutputCheck* check = nullptr);
  // 0 or the DOS error code of the failed write (kDiskWriteError, or kDeviceNotReady for a FIFO or
  // device that stops taking bytes for 5 seconds or whose reader went away).
  [[nodiscard]] int Write(const void* data, size_t size);
  // Ends the file. When `error` is 0 the new file takes its place, unless the check now refuses
  // the file it would replace (kAccessDenied); otherwise it is given up and `error` returned. 0 or
  // the DOS error code.
  [[nodiscard]] int Commit(int error);

 private:
  int OpenInPlace();
  int CreateTemporary(mode_t mode);
  void KeepModeAndOwner(const struct stat& old) const;
  // A fresh name beside the target for the file `make(name)` makes (it returns an fd, or -1
  // with errno set). 0 or the DOS error code.
  int NameBeside(const std::function<int(const std::string&)>& make);
  void Discard();

  std::string path_;  // as the caller named it
  OutputCheck* check_ = nullptr;
  std::string target_;     // the regular file the new one replaces (there or not)
  std::string temporary_;  // the temporary file's name; empty while it has none
  int fd_ = -1;
  bool inPlace_ = false;  // a FIFO or device, written directly
};

}  // namespace tagmora
