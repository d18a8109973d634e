// OpenDatabase: a database file through the system's SQLite, loaded when one is opened.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/database.h"
#include "platform/sqlite/sqlite_calls.h"

namespace tagmora {
namespace {

// The largest text or row a statement makes or reads: far more than any name or path, far less
// than a crafted file could ask for.
constexpr int kLargestValue = 16 * 1024 * 1024;

DatabaseError ErrorOf(int code) {
  if (code == SQLITE_READONLY_ROLLBACK) return DatabaseError::Unfinished;
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return DatabaseError::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DatabaseError::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA: return DatabaseError::NotADatabase;
    case SQLITE_CANTOPEN: return DatabaseError::Io;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return DatabaseError::AccessDenied;
    case SQLITE_FULL: return DatabaseError::Full;
    // A write the file system refused: a full disk as SQLite tells it apart, or the file at its
    // size limit (ulimit -f), which it does not.
    case SQLITE_IOERR: return code == SQLITE_IOERR_WRITE ? DatabaseError::Full : DatabaseError::Io;
    default: return DatabaseError::Other;
  }
}

class SqliteRows : public SqlRows {
 public:
  SqliteRows(const SqliteCalls& calls, sqlite3_stmt* statement) : calls_(calls), statement_(statement) {}
  ~SqliteRows() override { calls_.reset(statement_); }
  SqliteRows(const SqliteRows&) = delete;
  SqliteRows& operator=(const SqliteRows&) = delete;

  bool Next() override {
    if (done_) return false;
    const int code = calls_.step(statement_);
    if (code == SQLITE_ROW) return true;
    done_ = true;
    error_ = ErrorOf(code);
    return false;
  }

  SqlValue Column(int index) override {
    switch (calls_.columnType(statement_, index)) {
      case SQLITE_NULL: return std::monostate();
      case SQLITE_INTEGER: return static_cast<int64_t>(calls_.columnInteger(statement_, index));
      default: {
        const unsigned char* text = calls_.columnText(statement_, index);
        const int length = calls_.columnBytes(statement_, index);
        if (text == nullptr) return std::monostate();
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
      }
    }
  }

  DatabaseError Error() const override { return error_; }

 private:
  const SqliteCalls& calls_;
  sqlite3_stmt* statement_;
  bool done_ = false;
  DatabaseError error_ = DatabaseError::None;
};

// Which file a path names.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

class SqliteDatabase : public Database {
 public:
  // `made`: the file this connection made at `path`, none when it was there before.
  SqliteDatabase(std::unique_ptr<SqliteCalls> calls, sqlite3* db, std::string path,
                 std::optional<FileIdentity> made)
      : calls_(std::move(calls)), db_(db), path_(std::move(path)), made_(made) {}
  ~SqliteDatabase() override {
    RemoveWhatWasNeverWritten();
    for (auto& [sql, statement] : statements_) calls_->finalize(statement);
    // Closing rolls back a transaction left open.
    calls_->close(db_);
  }
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  DatabaseError Execute(std::string_view sql, std::span<const SqlValue> parameters) override {
    sqlite3_stmt* statement = nullptr;
    if (const DatabaseError error = Prepare(sql, parameters, statement); error != DatabaseError::None)
      return error;
    int code = 0;
    while ((code = calls_->step(statement)) == SQLITE_ROW) {
    }
    calls_->reset(statement);
    return ErrorOf(code);
  }

  DatabaseError Query(std::string_view sql, std::span<const SqlValue> parameters,
                      std::unique_ptr<SqlRows>& rows) override {
    sqlite3_stmt* statement = nullptr;
    if (const DatabaseError error = Prepare(sql, parameters, statement); error != DatabaseError::None)
      return error;
    rows = std::make_unique<SqliteRows>(*calls_, statement);
    return DatabaseError::None;
  }

  int64_t LastInsertId() override { return calls_->lastInsertId(db_); }
  std::string Message() override { return calls_->errorMessage(db_); }

 private:
  // The statement of `sql`, made once and kept, reset with the parameters bound.
  DatabaseError Prepare(std::string_view sql, std::span<const SqlValue> parameters,
                        sqlite3_stmt*& statement) {
    auto kept = statements_.find(std::string(sql));
    if (kept == statements_.end()) {
      const int code = calls_->prepare(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
      if (code != SQLITE_OK) return ErrorOf(code);
      kept = statements_.emplace(std::string(sql), statement).first;
    }
    statement = kept->second;
    calls_->reset(statement);
    calls_->clearBindings(statement);
    int index = 1;
    for (const SqlValue& value : parameters) {
      int code = SQLITE_OK;
      if (const auto* integer = std::get_if<int64_t>(&value)) {
        code = calls_->bindInteger(statement, index, *integer);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        // The text outlives the statement's run: the caller's parameters do.
        code =
            calls_->bindText(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
      } else {
        code = calls_->bindNull(statement, index);
      }
      if (code != SQLITE_OK) return ErrorOf(code);
      ++index;
    }
    return DatabaseError::None;
  }

  // The file this connection made goes when nothing was ever written to it (a run that failed
  // to write its first changes, its disk full, rolled back to nothing): taken under the write
  // lock, and only while the path still names that empty file, so no other connection's work goes.
  void RemoveWhatWasNeverWritten() {
    if (!made_) return;
    calls_->busyTimeout(db_, 0);
    if (Execute("BEGIN IMMEDIATE", {}) != DatabaseError::None) return;
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 &&
        info.st_dev == made_->device && info.st_ino == made_->inode) {
      unlink(path_.c_str());
    }
    static_cast<void>(Execute("ROLLBACK", {}));
  }

  std::unique_ptr<SqliteCalls> calls_;
  sqlite3* db_;
  std::string path_;
  std::optional<FileIdentity> made_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// What the host says the path is, before SQLite opens it: only a regular file (or, to write, none,
// and then `absent`).
DatabaseError HostCheck(const std::string& path, DatabaseAccess access, bool& absent) {
  struct stat info {};
  absent = false;
  if (stat(path.c_str(), &info) != 0) {
    absent = errno == ENOENT;
    if (errno == ENOENT)
      return access == DatabaseAccess::Write ? DatabaseError::None : DatabaseError::NotFound;
    return errno == EACCES ? DatabaseError::AccessDenied : DatabaseError::Io;
  }
  return S_ISREG(info.st_mode) ? DatabaseError::None : DatabaseError::NotAFile;
}

}  // namespace

std::unique_ptr<Database> OpenDatabase(const std::string& path, DatabaseAccess access, int busyMilliseconds,
                                       DatabaseError& error, std::string& message) {
  message.clear();
  bool absent = false;
  if ((error = HostCheck(path, access, absent)) != DatabaseError::None) return nullptr;
  auto calls = std::make_unique<SqliteCalls>();
  if (!calls->loaded) {
    error = DatabaseError::NoLibrary;
    return nullptr;
  }
  // A reader opens the file to write too, which it never does, so that the changes a writer
  // killed mid-run left behind (a hot journal) can be rolled back, as the next connection must;
  // a file this user may not write is opened to read only.
  const int flags =
      (access == DatabaseAccess::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE) |
      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  sqlite3* db = nullptr;
  const int code = calls->open(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorOf(code);
    if (db != nullptr) {
      message = calls->errorMessage(db);
      calls->close(db);
    }
    return nullptr;
  }
  calls->busyTimeout(db, busyMilliseconds);
  calls->config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  calls->config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  calls->config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  calls->config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  calls->config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  calls->limit(db, SQLITE_LIMIT_LENGTH, kLargestValue);
  // SQLite makes the file as it opens it.
  std::optional<FileIdentity> made;
  struct stat info {};
  if (absent && stat(path.c_str(), &info) == 0) made = FileIdentity{info.st_dev, info.st_ino};
  return std::make_unique<SqliteDatabase>(std::move(calls), db, path, made);
}

}  // namespace tagmora
