#pragma once
// The functions of SQLite the database calls, found in the system's libsqlite3 when a database
// is opened (dlopen), so that a run that opens none never maps it. Once loaded, the library stays
// until the program ends, and the next loading only looks the functions up again.
#include <sqlite3.h>

namespace tagmora {

struct SqliteCalls {
  SqliteCalls();
  // Whether the library was found, with every function below.
  bool loaded = false;

  decltype(&sqlite3_open_v2) open = nullptr;
  decltype(&sqlite3_close_v2) close = nullptr;
  decltype(&sqlite3_prepare_v2) prepare = nullptr;
  decltype(&sqlite3_step) step = nullptr;
  decltype(&sqlite3_reset) reset = nullptr;
  decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_bind_int64) bindInteger = nullptr;
  decltype(&sqlite3_bind_text) bindText = nullptr;
  decltype(&sqlite3_bind_null) bindNull = nullptr;
  decltype(&sqlite3_column_type) columnType = nullptr;
  decltype(&sqlite3_column_int64) columnInteger = nullptr;
  decltype(&sqlite3_column_text) columnText = nullptr;
  decltype(&sqlite3_column_bytes) columnBytes = nullptr;
  decltype(&sqlite3_errmsg) errorMessage = nullptr;
  decltype(&sqlite3_extended_errcode) errorCode = nullptr;
  decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
  decltype(&sqlite3_db_config) config = nullptr;
  decltype(&sqlite3_limit) limit = nullptr;
  decltype(&sqlite3_last_insert_rowid) lastInsertId = nullptr;
};

}  // namespace tagmora
