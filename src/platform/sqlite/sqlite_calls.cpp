/*
 * Fills a table of function pointers from the shared library at run time, so callers reach SQLite
 * only through the table. Failure raises no exception: the constructor leaves loaded false, and
 * OpenDatabase tests that before its first call.
 */
#include "platform/sqlite/sqlite_calls.h"

#include <dlfcn.h>

namespace tagmora {
namespace {

// SQLite's ABI: the library of this soname has these functions with these signatures.
constexpr const char* kLibrary = "libsqlite3.so.0";

// Function is deduced from the member passed in, so the cast takes that member's type; nothing
// checks that name belongs to it.
template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

SqliteCalls::SqliteCalls() {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_NODELETE keeps the
  // pointers valid after the dlclose below.
  void* const library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return;
  SqliteCalls& calls = *this;
  // The chain stops at the first missing function, leaving the later pointers null.
  loaded = Find(library, "sqlite3_open_v2", calls.open) && Find(library, "sqlite3_close_v2", calls.close) &&
           Find(library, "sqlite3_prepare_v2", calls.prepare) && Find(library, "sqlite3_step", calls.step) &&
           Find(library, "sqlite3_reset", calls.reset) &&
           Find(library, "sqlite3_clear_bindings", calls.clearBindings) &&
           Find(library, "sqlite3_finalize", calls.finalize) &&
           Find(library, "sqlite3_bind_int64", calls.bindInteger) &&
           Find(library, "sqlite3_bind_text", calls.bindText) &&
           Find(library, "sqlite3_bind_null", calls.bindNull) &&
           Find(library, "sqlite3_column_type", calls.columnType) &&
           Find(library, "sqlite3_column_int64", calls.columnInteger) &&
           Find(library, "sqlite3_column_text", calls.columnText) &&
           Find(library, "sqlite3_column_bytes", calls.columnBytes) &&
           Find(library, "sqlite3_errmsg", calls.errorMessage) &&
           Find(library, "sqlite3_extended_errcode", calls.errorCode) &&
           Find(library, "sqlite3_busy_timeout", calls.busyTimeout) &&
           Find(library, "sqlite3_db_config", calls.config) && Find(library, "sqlite3_limit", calls.limit) &&
           Find(library, "sqlite3_last_insert_rowid", calls.lastInsertId);
  // The library itself stays mapped (RTLD_NODELETE) for the next opening.
  dlclose(library);
}

}  // namespace tagmora
