#pragma once
// The functions of libarchive the archive reader calls, found in the library when an archive is
// to be read (dlopen), so that a run that never meets an archive never loads libarchive, nor the
// dozen libraries it brings (libxml2, ICU, nettle, the compressors), which would double the
// program's start-up. Once loaded, the library stays until the program ends.
#include <archive.h>
#include <archive_entry.h>

namespace tagmora {

class LibarchiveCalls {
 public:
  LibarchiveCalls();
  ~LibarchiveCalls();
  LibarchiveCalls(const LibarchiveCalls&) = delete;
  LibarchiveCalls& operator=(const LibarchiveCalls&) = delete;

  // Whether the library was found, with every function below.
  bool Loaded() const { return loaded_; }

  decltype(&archive_read_new) readNew = nullptr;
  decltype(&archive_read_free) readFree = nullptr;
  decltype(&archive_read_support_filter_gzip) supportGzip = nullptr;
  decltype(&archive_read_support_filter_bzip2) supportBzip2 = nullptr;
  decltype(&archive_read_support_filter_xz) supportXz = nullptr;
  decltype(&archive_read_support_format_zip) supportZip = nullptr;
  decltype(&archive_read_support_format_7zip) support7zip = nullptr;
  decltype(&archive_read_support_format_raw) supportRaw = nullptr;
  decltype(&archive_read_open_fd) openFd = nullptr;
  decltype(&archive_read_next_header) nextHeader = nullptr;
  decltype(&archive_read_data) readData = nullptr;
  decltype(&archive_format) format = nullptr;
  decltype(&archive_filter_code) filterCode = nullptr;
  decltype(&archive_entry_filetype) entryFiletype = nullptr;
  decltype(&archive_entry_pathname) entryPathname = nullptr;
  decltype(&archive_entry_size_is_set) entrySizeIsSet = nullptr;
  decltype(&archive_entry_size) entrySize = nullptr;

 private:
  void* library_ = nullptr;
  bool loaded_ = false;
};

}  // namespace tagmora
