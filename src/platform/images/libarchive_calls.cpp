/*
 * Fills a table of libarchive function pointers by looking each one up by name in a library opened
 * at run time. The constructor opens the library through SharedLibrary and then does all the
 * look-ups at once, so Loaded gives its final answer as soon as the object exists.
 */
#include "platform/images/libarchive_calls.h"

namespace tagmora {

// Doesn't throw when the library or a function is missing: the pointers from the first failed
// look-up on stay null, so Loaded must be true before any of them is called.
LibarchiveCalls::LibarchiveCalls(const char* soname) : library_("libarchive", soname) {
  // If the library didn't open, the first look-up already fails and Problem keeps the loading
  // error.
  SharedLibrary& l = library_;
  // The functions are looked for in turn, up to the first one missing, which Problem then names.
  static_cast<void>(
      l.Find("archive_read_new", readNew) && l.Find("archive_read_free", readFree) &&
      l.Find("archive_read_support_filter_bzip2", supportBzip2) &&
      l.Find("archive_read_support_filter_xz", supportXz) &&
      l.Find("archive_read_support_filter_zstd", supportZstd) &&
      l.Find("archive_read_support_format_zip", supportZip) &&
      l.Find("archive_read_support_format_7zip", support7zip) &&
      l.Find("archive_read_support_format_tar", supportTar) &&
      l.Find("archive_read_support_format_raw", supportRaw) &&
      l.Find("archive_read_set_read_callback", setReadCallback) &&
      l.Find("archive_read_set_skip_callback", setSkipCallback) &&
      l.Find("archive_read_set_seek_callback", setSeekCallback) &&
      l.Find("archive_read_set_callback_data", setCallbackData) && l.Find("archive_read_open1", open) &&
      l.Find("archive_read_next_header", nextHeader) && l.Find("archive_read_data", readData) &&
      l.Find("archive_read_data_block", readDataBlock) &&
      l.Find("archive_read_has_encrypted_entries", hasEncryptedEntries) && l.Find("archive_format", format) &&
      l.Find("archive_filter_count", filterCount) && l.Find("archive_entry_filetype", entryFiletype) &&
      l.Find("archive_entry_pathname", entryPathname) &&
      l.Find("archive_entry_pathname_utf8", entryPathnameUtf8) &&
      l.Find("archive_entry_is_data_encrypted", entryIsDataEncrypted) &&
      l.Find("archive_entry_size_is_set", entrySizeIsSet) && l.Find("archive_entry_size", entrySize));
}

}  // namespace tagmora
