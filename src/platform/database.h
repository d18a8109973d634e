#pragma once
// A database file the program keeps (the collection of every disk catalogued): statements run
// with parameters, rows read column by column, one connection at a time. SQLite does the work,
// loaded from the system's library when a database is first opened (platform/sqlite/), so a
// run that never opens one never loads it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tagmora {

// A parameter or a column: SQL NULL, an integer or a text (UTF-8).
using SqlValue = std::variant<std::monostate, int64_t, std::string>;

enum class DatabaseError : uint8_t {
  None,
  NoLibrary,     // libsqlite3 cannot be loaded
  Busy,          // another connection holds it, past the wait
  NotADatabase,  // the file holds something else, or is damaged
  Unfinished,    // a writer killed mid-run left changes to undo, which this connection may not write
  NotFound,      // opened to read: no such file
  NotAFile,      // a folder, device or FIFO
  AccessDenied,  // the file or its folder may not be read or written
  Full,          // a write failed: no space left for it, or the file at its size limit
  Io,            // the file could not be read or written
  Other,
};

// The rows of a query, one at a time.
class SqlRows {
 public:
  virtual ~SqlRows() = default;
  // Moves to the next row: true, or false after the last one or on an error (see Error).
  virtual bool Next() = 0;
  virtual SqlValue Column(int index) = 0;
  virtual DatabaseError Error() const = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs one statement with `parameters` bound to its ?s in order, to its end.
  [[nodiscard]] virtual DatabaseError Execute(std::string_view sql,
                                              std::span<const SqlValue> parameters = {}) = 0;
  // Runs a query; its rows are read from `rows`, valid until the same statement is run again
  // (other statements may run meanwhile).
  [[nodiscard]] virtual DatabaseError Query(std::string_view sql, std::span<const SqlValue> parameters,
                                            std::unique_ptr<SqlRows>& rows) = 0;
  // The row id the last INSERT gave.
  virtual int64_t LastInsertId() = 0;
  // What the library said of the last failure, in its words.
  virtual std::string Message() = 0;
};

enum class DatabaseAccess : uint8_t { Read, Write };

// Opens the database file at `path`: to read (it must be there), or to write (made when it is
// not there, and removed again when the connection closes and it is still empty; an empty file
// counts as a new database). A connection waits `busyMilliseconds` for
// a lock another one holds, then fails with Busy. Nothing is written until a statement writes,
// but the rollback of what a writer killed mid-run left, which any connection does first.
// Triggers, views and extensions are off, and a database's schema may not ask for functions of
// the program, so a crafted file can run nothing but the program's own statements. Returns the
// database, or null with the error and `message`.
std::unique_ptr<Database> OpenDatabase(const std::string& path, DatabaseAccess access, int busyMilliseconds,
                                       DatabaseError& error, std::string& message);

}  // namespace tagmora
