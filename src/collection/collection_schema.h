#pragma once
// The collection's tables, as a file of a given schema version holds them, and the check that a
// database is such a collection before anything is read from it or written to it.
#include <string>

#include "platform/database.h"

namespace tagmora {

// Written into the file's header: the application (the bytes "TGMR") and the schema's version,
// which a later release reads to migrate the file.
inline constexpr int64_t kCollectionApplicationId = 0x54474D52;
inline constexpr int64_t kCollectionSchemaVersion = 1;
// How long a run waits for a collection another run is writing.
inline constexpr int kCollectionWaitMilliseconds = 5000;

// What a database opened as a collection is.
enum class CollectionState { New, Collection, Other };

// Tells what `db` holds: nothing yet (a new or empty file), a collection of this schema exactly
// (the tables and indexes this release makes, nothing else), or anything else. `problem` words
// why an Other is not a collection ("made by a later release: schema 2"), or the error that kept
// it from being read.
[[nodiscard]] CollectionState CheckCollection(Database& db, std::string& problem);

// Makes the tables of an empty database, inside the caller's transaction.
[[nodiscard]] DatabaseError CreateCollection(Database& db);

// The words of a database error for `path` ("the collection X is being written by another run").
std::string DatabaseProblem(const std::string& path, DatabaseError error, const std::string& message);

}  // namespace tagmora
