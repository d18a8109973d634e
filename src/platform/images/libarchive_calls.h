#pragma once
// The functions of libarchive the archive reader calls, found in the library when an archive is
// to be read (dlopen), so that a run that never meets an archive never loads libarchive, nor the
// dozen libraries it brings (libxml2, ICU, nettle, the compressors), which would double the
// program's start-up. Once loaded, the library stays until the program ends.
#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "platform/images/shared_library.h"

namespace tagmora {

// libarchive's ABI: the library of this soname has the functions below with these signatures.
inline constexpr const char* kLibarchiveName = "libarchive.so.13";

class LibarchiveCalls {
 public:
  // `soname` is the library's file name (another one only to try a library that is not there).
  explicit LibarchiveCalls(const char* soname = kLibarchiveName);

  // Whether the library was found, with every function below; else Problem says why not.
  bool Loaded() const { return library_.Problem().empty(); }
  const std::string& Problem() const { return library_.Problem(); }

  decltype(&archive_read_new) readNew = nullptr;
  decltype(&archive_read_free) readFree = nullptr;
  decltype(&archive_read_support_filter_bzip2) supportBzip2 = nullptr;
  decltype(&archive_read_support_filter_xz) supportXz = nullptr;
  decltype(&archive_read_support_filter_zstd) supportZstd = nullptr;
  decltype(&archive_read_support_format_zip) supportZip = nullptr;
  decltype(&archive_read_support_format_7zip) support7zip = nullptr;
  decltype(&archive_read_support_format_tar) supportTar = nullptr;
  decltype(&archive_read_support_format_raw) supportRaw = nullptr;
  decltype(&archive_read_set_read_callback) setReadCallback = nullptr;
  decltype(&archive_read_set_skip_callback) setSkipCallback = nullptr;
  decltype(&archive_read_set_seek_callback) setSeekCallback = nullptr;
  decltype(&archive_read_set_callback_data) setCallbackData = nullptr;
  decltype(&archive_read_open1) open = nullptr;
  decltype(&archive_read_next_header) nextHeader = nullptr;
  decltype(&archive_read_data) readData = nullptr;
  decltype(&archive_read_data_block) readDataBlock = nullptr;
  decltype(&archive_read_has_encrypted_entries) hasEncryptedEntries = nullptr;
  decltype(&archive_format) format = nullptr;
  decltype(&archive_filter_count) filterCount = nullptr;
  decltype(&archive_entry_filetype) entryFiletype = nullptr;
  decltype(&archive_entry_pathname) entryPathname = nullptr;
  decltype(&archive_entry_pathname_utf8) entryPathnameUtf8 = nullptr;
  decltype(&archive_entry_is_data_encrypted) entryIsDataEncrypted = nullptr;
  decltype(&archive_entry_size_is_set) entrySizeIsSet = nullptr;
  decltype(&archive_entry_size) entrySize = nullptr;

 private:
  SharedLibrary library_;
};

}  // namespace tagmora
