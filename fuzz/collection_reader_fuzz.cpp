// fuzz-seconds: 60
// Reading a collection back over any bytes: the file opened as find opens it (the check that it
// is a collection first), then searched by masks and words. Whatever the rows hold (other
// types, damaged pages, absurd values, indexes that disagree with their tables), the search
// ends with the files or a problem in words; every file found matches what was asked by find's
// own rules, and lies on a disk of the file, whose digest it carries.
// Input: the database file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "collection/collection_reader.h"
#include "collection/name_match.h"
#include "platform/dos/cp437.h"

namespace {

// One file for the whole run, rewritten for each input.
const std::string& DatabasePath() {
  static const std::string path = "/tmp/tagmora-collection-fuzz-" + std::to_string(getpid()) + ".sqlite";
  return path;
}

// Whether the file matches the patterns as find's rules say, worked out here on its own.
bool Matches(const std::vector<std::string>& patterns, const tagmora::FoundFile& file) {
  bool masked = false, anyMask = false;
  const std::vector<std::string> own = tagmora::NameWords(file.name, file.longName);
  for (const std::string& pattern : patterns) {
    if (tagmora::IsMask(pattern)) {
      anyMask = true;
      masked = masked || tagmora::FindMask(pattern).Matches(tagmora::Cp437(file.name));
      continue;
    }
    for (const std::string& word : tagmora::PatternWords(pattern)) {
      if (!tagmora::AnyWordBegins(own, word)) return false;
    }
  }
  return !anyMask || masked;
}

// The digest of the disk of that id, as a second connection reads it; false when there is none.
bool DiskDigest(tagmora::Database& db, int64_t id, std::string& digest) {
  std::unique_ptr<tagmora::SqlRows> rows;
  const tagmora::SqlValue key[] = {id};
  if (db.Query("SELECT digest FROM disks WHERE id = ?", key, rows) != tagmora::DatabaseError::None ||
      !rows->Next()) {
    return false;
  }
  const tagmora::SqlValue value = rows->Column(0);
  digest = std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
           : std::holds_alternative<int64_t>(value)   ? std::to_string(std::get<int64_t>(value))
                                                      : "";
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = DatabasePath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::remove((path + "-journal").c_str());
  std::string problem;
  bool none = false;
  const std::unique_ptr<tagmora::CollectionReader> reader =
      tagmora::CollectionReader::Open(path, problem, none);
  if (!reader) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  tagmora::DatabaseError error = tagmora::DatabaseError::None;
  std::string message;
  const std::unique_ptr<tagmora::Database> second =
      tagmora::OpenDatabase(path, tagmora::DatabaseAccess::Read, 0, error, message);
  for (const std::vector<std::string>& patterns : std::vector<std::vector<std::string>>{{"*.EXE"},
                                                                                        {"SLOT?.SAV"},
                                                                                        {"?LOT*.*"},
                                                                                        {"brixel"},
                                                                                        {"Brixel Classic"},
                                                                                        {"*.*", "read"},
                                                                                        {"A*"},
                                                                                        {"*"},
                                                                                        {"*.[X]"},
                                                                                        {"café", "ÜNÏ"}}) {
    size_t found = 0;
    const bool read = reader->Find(
        patterns,
        [&](const tagmora::FoundFile& one) {
          if (!Matches(patterns, one)) __builtin_trap();
          std::string digest;
          if (second && (!DiskDigest(*second, one.diskId, digest) || digest != one.digest)) __builtin_trap();
          return ++found < 10000;
        },
        problem);
    if (!read && problem.empty()) __builtin_trap();
  }
  return 0;
}
