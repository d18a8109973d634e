/*
 * Holds the collection's schema as one table of SQL statements, and uses that table to create a
 * collection, to recognise one and to repair its indexes. CheckCollection compares an opened
 * database with it and gives a state and a version; an empty database then fits CreateCollection,
 * an accepted one UpgradeCollection, which takes that version. Both write the header last, and
 * both stop at the first error, leaving it to the caller's transaction to undo what was done.
 * Errors travel as DatabaseError codes, which DatabaseProblem puts into words.
 */
#include "collection/collection_schema.h"

#include <algorithm>
#include <string>
#include <vector>

#include "collection/name_match.h"

namespace tagmora {
namespace {

using std::string_literals::operator""s;

// The schema, object by object; sqlite_schema keeps each one's statement as it is here, which is
// how a file is known to be a collection. Changing a statement is a new version.
struct SchemaObject {
  const char* type;  // as sqlite_schema names it
  const char* name;
  // Compared as a whole string with what the file keeps, so even a changed space or line break
  // here makes existing collections count as changed.
  const char* sql;
};

// CreateCollection runs these from first to last, so an index has to stand after the table it is
// on.
constexpr SchemaObject kSchema[] = {
    {"table", "runs",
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
     ")"},
    {"table", "disks",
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
     ")"},
    {"table", "paths",
     "CREATE TABLE paths (\n"
     "  disk_id INTEGER NOT NULL REFERENCES disks(id),\n"
     "  path TEXT NOT NULL,\n"
     "  form TEXT NOT NULL,\n"
     "  first_seen TEXT NOT NULL,\n"
     "  last_seen TEXT NOT NULL,\n"
     "  PRIMARY KEY (disk_id, path)\n"
     ") WITHOUT ROWID"},
    {"index", "paths_by_path", "CREATE INDEX paths_by_path ON paths (path)"},
    {"table", "files",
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
     ")"},
    {"index", "files_by_disk", "CREATE INDEX files_by_disk ON files (disk_id, path)"},
    {"index", "files_by_extension", "CREATE INDEX files_by_extension ON files (extension, base)"},
    {"index", "files_by_base", "CREATE INDEX files_by_base ON files (base)"},
    {"table", "words",
     "CREATE TABLE words (\n"
     "  word TEXT NOT NULL,\n"
     "  file_id INTEGER NOT NULL REFERENCES files(id),\n"
     "  PRIMARY KEY (word, file_id)\n"
     ") WITHOUT ROWID"},
    {"table", "labels",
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
     ")"},
    {"index", "labels_by_disk", "CREATE INDEX labels_by_disk ON labels (disk_id)"},
};

// Reads the first column of the first row. False means that no value was read, and `error` then
// holds what the query or the step reported; a value that is not an integer reads as 0 and still
// gives true.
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

// NULL reads as empty text: sqlite_schema has no statement for the indexes SQLite makes itself.
std::string TextOf(const SqlValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : "";
}

DatabaseError WriteHeader(Database& db) {
  if (const DatabaseError error =
          db.Execute("PRAGMA application_id = " + std::to_string(kCollectionApplicationId));
      error != DatabaseError::None) {
    return error;
  }
  return db.Execute("PRAGMA user_version = " + std::to_string(kCollectionSchemaVersion));
}

// Schema 1 kept the words of names in capitals of A-Z only: the words of every name with another
// character are made again.
DatabaseError FoldWordsAgain(Database& db) {
  struct Names {
    int64_t id;
    std::string name, longName;
  };
  // The names are gathered first, so that the query on the files is over before the words are
  // rewritten.
  std::vector<Names> files;
  std::unique_ptr<SqlRows> rows;
  // The GLOB finds a character outside the range from space to "~": "CAFÉ" is taken for its É,
  // "README" is not. A NULL long_name matches nothing, so such a file is chosen by its name alone.
  if (const DatabaseError error =
          db.Query("SELECT id, name, ifnull(long_name, '') FROM files WHERE name GLOB '*[^ -~]*' OR "
                   "long_name GLOB '*[^ -~]*'",
                   {}, rows);
      error != DatabaseError::None) {
    return error;
  }
  while (rows->Next()) {
    const SqlValue id = rows->Column(0);
    files.push_back({std::holds_alternative<int64_t>(id) ? std::get<int64_t>(id) : 0, TextOf(rows->Column(1)),
                     TextOf(rows->Column(2))});
  }
  // Next() also gives false on an error. Without this test a list cut short would pass for the
  // whole, and the header would then claim the new schema for words still folded the old way.
  if (rows->Error() != DatabaseError::None) return rows->Error();
  rows.reset();
  for (const Names& file : files) {
    const SqlValue id[] = {file.id};
    // The old words go first: one that folds the same as before would otherwise meet its own row
    // in the primary key (word, file_id), and the insert would fail.
    if (const DatabaseError error = db.Execute("DELETE FROM words WHERE file_id = ?", id);
        error != DatabaseError::None) {
      return error;
    }
    if (const DatabaseError error = AddWords(db, file.id, file.name, file.longName);
        error != DatabaseError::None) {
      return error;
    }
  }
  return DatabaseError::None;
}

}  // namespace

// The state starts as Other and is changed only where a check has succeeded, so each early return
// through `failed` or `refused` rejects the file. The header is read first, then every object of
// the schema, and only then is the verdict given, from the most telling difference to the least.
CollectionCheck CheckCollection(Database& db, const std::string& path) {
  CollectionCheck check;
  const auto failed = [&](DatabaseError error) {
    check.problem = DatabaseProblem(path, error, db.Message());
    return check;
  };
  const auto refused = [&](const std::string& why) {
    check.problem = path + " " + why;
    return check;
  };
  DatabaseError error = DatabaseError::None;
  // SQLite gives 0 for both in a file where they were never set.
  int64_t application = 0, version = 0;
  if (!Integer(db, "PRAGMA application_id", application, error) ||
      !Integer(db, "PRAGMA user_version", version, error)) {
    return failed(error);
  }
  std::unique_ptr<SqlRows> rows;
  if ((error = db.Query("SELECT type, name, sql FROM sqlite_schema", {}, rows)) != DatabaseError::None)
    return failed(error);
  size_t objects = 0, tables = 0;
  std::string changed;  // the first object of the schema's not as it was made, or of its own
  while (rows->Next()) {
    // Counts the objects skipped below as well, since a new database must hold none at all.
    ++objects;
    const std::string type = TextOf(rows->Column(0)), sql = TextOf(rows->Column(2));
    std::string name = TextOf(rows->Column(1));
    // Found by name alone, so a view that bears the name of one of the tables is caught by the
    // comparison of types below.
    const auto* own = std::find_if(std::begin(kSchema), std::end(kSchema),
                                   [&name](const SchemaObject& object) { return name == object.name; });
    if (own != std::end(kSchema)) {
      if (type != own->type || sql != own->sql) {
        // Only the first difference is kept for the message, as in "its table files was changed".
        // Appending alters `name`, which is not read again in this round.
        if (changed.empty()) changed = "its " + type + " " + name.append(" was changed");
      } else if (type == "table") {
        // Only unchanged tables are counted. A missing index is no reason to refuse the file, as
        // UpgradeCollection makes it again.
        ++tables;
      }
      continue;
    }
    // Indexes of the user's own and SQLite's own (of a UNIQUE or PRIMARY KEY), and the
    // statistics ANALYZE keeps, change nothing the program reads.
    if (type == "index" || (type == "table" && name.starts_with("sqlite_stat"))) continue;
    if (changed.empty()) changed = "a " + type + " " + name.append(" was added");
  }
  if (rows->Error() != DatabaseError::None) return failed(rows->Error());
  if (application == 0 && version == 0 && objects == 0) {
    check.state = CollectionState::New;
    return check;
  }
  // The "s" suffix makes a std::string, so the text is compared and not two pointers. kSchema
  // gives 6 here: runs, disks, paths, files, words and labels.
  const size_t ownTables =
      static_cast<size_t>(std::count_if(std::begin(kSchema), std::end(kSchema),
                                        [](const SchemaObject& object) { return object.type == "table"s; }));
  // Names are unique in a database, so a count below 6 with nothing changed can only mean that a
  // table is absent.
  if (changed.empty() && tables < ownTables) changed = "a table is missing";
  if (application != kCollectionApplicationId) {
    // A copy restored from sqlite3's .dump, which leaves the header out, is known by its tables.
    if (application == 0 && version == 0 && changed.empty()) {
      // The version stays 0, which UpgradeCollection treats as older than schema 2: it folds the
      // words again and writes the header.
      check.state = CollectionState::Collection;
      return check;
    }
    return refused("is an SQLite database of another program, not a Tagmora collection");
  }
  // Tested before `changed`, because a later schema may well have other tables, and the user
  // should then read of the later release and not of changed tables.
  if (version > kCollectionSchemaVersion) {
    return refused("was made by a later release of Tagmora (schema " + std::to_string(version) +
                   "; this one reads schema " + std::to_string(kCollectionSchemaVersion) + ")");
  }
  // The file has this program's application id but a version of 0 or less. This replaces a
  // difference found earlier, so the message names the header.
  if (version < 1) changed = "its header gives no schema";
  if (!changed.empty())
    return refused("is not a Tagmora collection as this release makes it: its tables have been changed (" +
                   changed + ")");
  check.state = CollectionState::Collection;
  check.version = version;
  return check;
}

// Plain CREATE statements, which fail if an object of that name exists; hence only for a database
// that CheckCollection found New.
DatabaseError CreateCollection(Database& db) {
  for (const SchemaObject& object : kSchema) {
    if (const DatabaseError error = db.Execute(object.sql); error != DatabaseError::None) return error;
  }
  return WriteHeader(db);
}

// A pair already in the table breaks its primary key and comes back as an error, so a file whose
// names are indexed again must have its words deleted first, as FoldWordsAgain does.
DatabaseError AddWords(Database& db, int64_t fileId, std::string_view name, std::string_view longName) {
  for (const std::string& word : NameWords(name, longName)) {
    const SqlValue pair[] = {word, fileId};
    if (const DatabaseError error = db.Execute("INSERT INTO words (word, file_id) VALUES (?, ?)", pair);
        error != DatabaseError::None) {
      return error;
    }
  }
  return DatabaseError::None;
}

DatabaseError UpgradeCollection(Database& db, int64_t version) {
  DatabaseError error = DatabaseError::None;
  // Versions 0 and 1 both take this step. For 0 the schema the words were made under is unknown,
  // and folding them again does no harm if they were already right.
  if (version < 2 && (error = FoldWordsAgain(db)) != DatabaseError::None) return error;
  for (const SchemaObject& object : kSchema) {
    // Tables are left alone: CheckCollection accepts a file only with all of them present and
    // unchanged.
    if (object.type != "index"s) continue;
    const std::string sql(object.sql);
    // The statement is cut at the index's name and given a new start: in "CREATE INDEX
    // files_by_base ON files (base)" the name is at 13, and "files_by_base ON files (base)" is
    // kept. SQLite stores the statement without IF NOT EXISTS, so an index made here still equals
    // its text in kSchema at the next check.
    if ((error = db.Execute("CREATE INDEX IF NOT EXISTS " + sql.substr(sql.find(object.name)))) !=
        DatabaseError::None) {
      return error;
    }
  }
  // Comes after the words and indexes, so the new version is recorded only once they match it. A
  // file already at this version keeps its header untouched.
  return version == kCollectionSchemaVersion ? DatabaseError::None : WriteHeader(db);
}

// `message` is used only for Other; the remaining errors have fixed texts. None gives an empty
// string.
std::string DatabaseProblem(const std::string& path, DatabaseError error, const std::string& message) {
  switch (error) {
    case DatabaseError::None: return "";
    case DatabaseError::NoLibrary:
      return "the collection needs SQLite, whose library libsqlite3.so.0 cannot be loaded (Debian: "
             "libsqlite3-0)";
    case DatabaseError::Busy:
      // Whole seconds: 5000 gives 5, and a wait of 5500 would be told as 5 too.
      return path + " is in use by another run or program (waited " +
             std::to_string(kCollectionWaitMilliseconds / 1000) + " seconds)";
    case DatabaseError::NotADatabase: return path + " is not a Tagmora collection (not an SQLite database)";
    case DatabaseError::Unfinished:
      return path +
             " holds the unfinished changes of a run that was killed, which only a user who may write " +
             path + " and its folder can undo";
    case DatabaseError::NotFound: return path + ": no such file";
    case DatabaseError::NotAFile: return path + " is not a regular file";
    case DatabaseError::AccessDenied: return path + ": permission denied";
    case DatabaseError::Full: return path + ": write error (the disk may be full)";
    case DatabaseError::Io: return path + ": the file could not be read or written";
    // Leaves the switch for the return below, which falls back on a general text when the database
    // gave no message.
    case DatabaseError::Other: break;
  }
  return path + ": " + (message.empty() ? "the database failed" : message);
}

}  // namespace tagmora
