#include "collection/collection_schema.h"

#include <algorithm>
#include <set>
#include <vector>

namespace tagmora {
namespace {

// The schema, statement by statement; sqlite_schema keeps each one's text as it is here, which is
// how a file is known to be a collection of this version. Changing a statement is a new version.
constexpr const char* kSchema[] = {
    "CREATE TABLE runs (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  started TEXT NOT NULL,\n"
    "  ended TEXT,\n"
    "  version TEXT NOT NULL,\n"
    "  sheet TEXT NOT NULL,\n"
    "  stock TEXT NOT NULL,\n"
    "  destination TEXT,\n"
    "  mask TEXT NOT NULL,\n"
    "  disks INTEGER NOT NULL DEFAULT 0\n"
    ")",
    "CREATE TABLE disks (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  digest TEXT NOT NULL UNIQUE,\n"
    "  label TEXT,\n"
    "  serial TEXT,\n"
    "  file_system TEXT NOT NULL,\n"
    "  bytes_per_sector INTEGER,\n"
    "  sectors_per_cluster INTEGER,\n"
    "  sectors INTEGER,\n"
    "  sectors_per_track INTEGER,\n"
    "  heads INTEGER,\n"
    "  bytes_used INTEGER,\n"
    "  bytes_free INTEGER,\n"
    "  files INTEGER NOT NULL,\n"
    "  directories INTEGER NOT NULL,\n"
    "  unreadable_sectors INTEGER NOT NULL,\n"
    "  directories_cut INTEGER NOT NULL,\n"
    "  first_seen TEXT NOT NULL,\n"
    "  last_seen TEXT NOT NULL,\n"
    "  form TEXT NOT NULL,\n"
    "  path TEXT NOT NULL,\n"
    "  run_id INTEGER NOT NULL REFERENCES runs(id)\n"
    ")",
    "CREATE TABLE paths (\n"
    "  disk_id INTEGER NOT NULL REFERENCES disks(id),\n"
    "  path TEXT NOT NULL,\n"
    "  form TEXT NOT NULL,\n"
    "  first_seen TEXT NOT NULL,\n"
    "  last_seen TEXT NOT NULL,\n"
    "  PRIMARY KEY (disk_id, path)\n"
    ") WITHOUT ROWID",
    "CREATE TABLE files (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  disk_id INTEGER NOT NULL REFERENCES disks(id),\n"
    "  path TEXT NOT NULL,\n"
    "  name TEXT NOT NULL,\n"
    "  long_name TEXT,\n"
    "  base TEXT NOT NULL,\n"
    "  extension TEXT NOT NULL,\n"
    "  attributes INTEGER NOT NULL,\n"
    "  size INTEGER NOT NULL,\n"
    "  date TEXT,\n"
    "  time TEXT,\n"
    "  dos_time INTEGER NOT NULL,\n"
    "  first_cluster INTEGER,\n"
    "  crc32 TEXT,\n"
    "  sha1 TEXT\n"
    ")",
    "CREATE INDEX files_by_disk ON files (disk_id, path)",
    "CREATE INDEX files_by_extension ON files (extension, base)",
    "CREATE INDEX files_by_base ON files (base)",
    "CREATE TABLE words (\n"
    "  word TEXT NOT NULL,\n"
    "  file_id INTEGER NOT NULL REFERENCES files(id),\n"
    "  PRIMARY KEY (word, file_id)\n"
    ") WITHOUT ROWID",
    "CREATE TABLE labels (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  run_id INTEGER NOT NULL REFERENCES runs(id),\n"
    "  disk_id INTEGER NOT NULL REFERENCES disks(id),\n"
    "  page INTEGER NOT NULL,\n"
    "  position INTEGER NOT NULL,\n"
    "  sheet TEXT NOT NULL,\n"
    "  title TEXT NOT NULL,\n"
    "  comment TEXT,\n"
    "  stock TEXT NOT NULL,\n"
    "  destination TEXT NOT NULL,\n"
    "  names INTEGER NOT NULL,\n"
    "  left_out INTEGER NOT NULL\n"
    ")",
    "CREATE INDEX labels_by_disk ON labels (disk_id)",
};

bool Integer(Database& db, const char* sql, int64_t& value, DatabaseError& error) {
  std::unique_ptr<SqlRows> rows;
  if ((error = db.Query(sql, {}, rows)) != DatabaseError::None) return false;
  if (!rows->Next()) {
    error = rows->Error();
    return false;
  }
  const SqlValue column = rows->Column(0);
  value = std::holds_alternative<int64_t>(column) ? std::get<int64_t>(column) : 0;
  return true;
}

}  // namespace

CollectionState CheckCollection(Database& db, std::string& problem) {
  problem.clear();
  DatabaseError error = DatabaseError::None;
  int64_t application = 0, version = 0;
  if (!Integer(db, "PRAGMA application_id", application, error) ||
      !Integer(db, "PRAGMA user_version", version, error)) {
    problem = error == DatabaseError::Busy ? "busy" : "is not a Tagmora collection: not an SQLite database";
    return CollectionState::Other;
  }
  std::unique_ptr<SqlRows> rows;
  if ((error = db.Query("SELECT type, name, sql FROM sqlite_schema", {}, rows)) != DatabaseError::None) {
    problem = "is not a Tagmora collection: not an SQLite database";
    return CollectionState::Other;
  }
  std::multiset<std::string> found;
  bool foreign = false;
  size_t objects = 0;
  while (rows->Next()) {
    ++objects;
    const SqlValue type = rows->Column(0), name = rows->Column(1), sql = rows->Column(2);
    const auto* text = std::get_if<std::string>(&sql);
    const auto* called = std::get_if<std::string>(&name);
    if (text != nullptr) {
      found.insert(*text);
    } else if (called == nullptr || !called->starts_with("sqlite_autoindex_") ||
               std::get_if<std::string>(&type) == nullptr || std::get<std::string>(type) != "index") {
      foreign = true;
    }
  }
  if (rows->Error() != DatabaseError::None) {
    problem = "is not a Tagmora collection: not an SQLite database";
    return CollectionState::Other;
  }
  if (application == 0 && version == 0 && objects == 0) return CollectionState::New;
  if (application != kCollectionApplicationId) {
    problem = "is an SQLite database of another program, not a Tagmora collection";
    return CollectionState::Other;
  }
  if (version > kCollectionSchemaVersion) {
    problem = "was made by a later release of Tagmora (schema " + std::to_string(version) +
              "; this one reads schema " + std::to_string(kCollectionSchemaVersion) + ")";
    return CollectionState::Other;
  }
  const std::multiset<std::string> expected(std::begin(kSchema), std::end(kSchema));
  if (version != kCollectionSchemaVersion || foreign || found != expected) {
    problem = "is not a Tagmora collection as this release makes it: its tables have been changed";
    return CollectionState::Other;
  }
  return CollectionState::Collection;
}

DatabaseError CreateCollection(Database& db) {
  for (const char* statement : kSchema) {
    if (const DatabaseError error = db.Execute(statement); error != DatabaseError::None) return error;
  }
  if (const DatabaseError error =
          db.Execute("PRAGMA application_id = " + std::to_string(kCollectionApplicationId));
      error != DatabaseError::None) {
    return error;
  }
  return db.Execute("PRAGMA user_version = " + std::to_string(kCollectionSchemaVersion));
}

std::string DatabaseProblem(const std::string& path, DatabaseError error, const std::string& message) {
  switch (error) {
    case DatabaseError::None: return "";
    case DatabaseError::NoLibrary:
      return "the collection needs SQLite, whose library libsqlite3.so.0 cannot be loaded (Debian: "
             "libsqlite3-0)";
    case DatabaseError::Busy:
      return path + " is being written by another run (waited " +
             std::to_string(kCollectionWaitMilliseconds / 1000) + " seconds)";
    case DatabaseError::NotADatabase: return path + " is not a Tagmora collection (not an SQLite database)";
    case DatabaseError::NotFound: return path + ": no such file";
    case DatabaseError::NotAFile: return path + " is not a regular file";
    case DatabaseError::AccessDenied: return path + ": permission denied";
    case DatabaseError::Full: return path + ": no space left on the device";
    case DatabaseError::Io: return path + ": the file could not be read or written";
    case DatabaseError::Other: break;
  }
  return path + ": " + (message.empty() ? "the database failed" : message);
}

}  // namespace tagmora
