#pragma once
// The collection's tables, as a file of a given schema version holds them, and the check that a
// database is such a collection before anything is read from it or written to it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace tagmora {

// Written into the file's header: the application (the bytes "TGMR") and the schema's version,
// which a later release reads to migrate the file. Schema 1 kept the words of names in capitals of
// A-Z only; schema 2 folds the other letters too (name_match.h), in the same tables.
inline constexpr int64_t kCollectionApplicationId = 0x54474D52;
inline constexpr int64_t kCollectionSchemaVersion = 2;
// How long a run waits for a collection another run is writing, or another program holds.
inline constexpr int kCollectionWaitMilliseconds = 5000;

// What a database opened as a collection is.
enum class CollectionState { New, Collection, Other };

struct CollectionCheck {
  CollectionState state = CollectionState::Other;
  // A collection's schema: kCollectionSchemaVersion, an earlier one, or 0 for a file whose header
  // lost its version and application (a copy restored from sqlite3's .dump), known by its tables.
  int64_t version = 0;
  std::string problem;  // an Other's, in words that begin with the path
};

// Tells what `db` holds: nothing yet (a new or empty file), a collection (the tables this schema
// makes, each as it was made, with any other indexes and the statistics ANALYZE keeps), or
// anything else: another program's database, a later release's collection, tables changed, a
// trigger or view, or the error that kept the file from being read, in its own words.
[[nodiscard]] CollectionCheck CheckCollection(Database& db, const std::string& path);

// Makes the tables of an empty database, inside the caller's transaction.
[[nodiscard]] DatabaseError CreateCollection(Database& db);

// Adds the words of a file's names (name_match.h) to the words table.
[[nodiscard]] DatabaseError AddWords(Database& db, int64_t fileId, std::string_view name,
                                     std::string_view longName);

// Brings a collection of an earlier schema `version` (0: restored without one) to this one, inside
// the caller's transaction, and makes again any of its indexes that was dropped.
[[nodiscard]] DatabaseError UpgradeCollection(Database& db, int64_t version);

// The words of a database error for `path` ("X is in use by another run or program (waited 5
// seconds)": a run writing it, or a program such as sqlite3 holding it while a run would write).
std::string DatabaseProblem(const std::string& path, DatabaseError error, const std::string& message);

}  // namespace tagmora
