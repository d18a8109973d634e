#include "platform/images/libarchive_calls.h"

#include <dlfcn.h>

namespace tagmora {
namespace {

// libarchive's ABI: the library of this soname has these functions with these signatures.
constexpr const char* kLibrary = "libarchive.so.13";

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

LibarchiveCalls::LibarchiveCalls() {
  // Once loaded the library stays: a batch of archives would otherwise map it and its dozen
  // libraries afresh for every opening (about 1.6 ms each time).
  library_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library_ == nullptr) return;
  void* const library = library_;
  loaded_ = Find(library, "archive_read_new", readNew) && Find(library, "archive_read_free", readFree) &&
            Find(library, "archive_read_support_filter_gzip", supportGzip) &&
            Find(library, "archive_read_support_filter_bzip2", supportBzip2) &&
            Find(library, "archive_read_support_filter_xz", supportXz) &&
            Find(library, "archive_read_support_format_zip", supportZip) &&
            Find(library, "archive_read_support_format_7zip", support7zip) &&
            Find(library, "archive_read_support_format_raw", supportRaw) &&
            Find(library, "archive_read_open_fd", openFd) &&
            Find(library, "archive_read_next_header", nextHeader) &&
            Find(library, "archive_read_data", readData) && Find(library, "archive_format", format) &&
            Find(library, "archive_filter_code", filterCode) &&
            Find(library, "archive_entry_filetype", entryFiletype) &&
            Find(library, "archive_entry_pathname", entryPathname) &&
            Find(library, "archive_entry_size_is_set", entrySizeIsSet) &&
            Find(library, "archive_entry_size", entrySize);
}

LibarchiveCalls::~LibarchiveCalls() {
  if (library_ != nullptr) dlclose(library_);
}

}  // namespace tagmora
