#pragma once
// Reading the collection back: the files whose names match what `find` was given, each with the
// disk it lies on and where that disk's label was printed last.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"

namespace tagmora {

struct FoundFile {
  // The disk.
  int64_t diskId = 0;
  std::string label, serial;              // empty when the disk has none
  std::string diskPath, form, digest;     // where it was read from last, in what form
  std::optional<int64_t> page, position;  // of its last printed label
  // The file.
  std::string path, name, longName;  // UTF-8; the DOS path from the root
  int64_t size = 0;
  int64_t attributes = 0;
  std::string date, time;  // "1993-04-12", "13:45:10"; empty when the disk gives none
};

class CollectionReader {
 public:
  // Opens the collection at `path` to read it. Null with `problem` in words: no such file, a
  // file that is no collection, one another run is writing past the wait, no SQLite.
  static std::unique_ptr<CollectionReader> Open(const std::string& path, std::string& problem);

  // Every file matching the patterns (see name_match.h): one of the masks, when there are any,
  // and every word; in the order of the disks' ids, then of the paths. False with `problem` when
  // the file could not be read to the end.
  [[nodiscard]] bool Find(const std::vector<std::string>& patterns, std::vector<FoundFile>& found,
                          std::string& problem);

 private:
  CollectionReader(std::unique_ptr<Database> db, std::string path)
      : db_(std::move(db)), path_(std::move(path)) {}
  // Runs a query of files (the columns kFileColumns names, then `sql`) and keeps those `keep`
  // takes, by the files' ids.
  [[nodiscard]] bool Candidates(const std::string& sql, std::span<const SqlValue> parameters,
                                const std::function<bool(const FoundFile&)>& keep,
                                std::map<int64_t, FoundFile>& found, std::string& problem);
  // Fills in the disk of each file found.
  [[nodiscard]] bool AddDisks(std::vector<FoundFile>& files, std::string& problem);

  std::unique_ptr<Database> db_;
  std::string path_;
};

}  // namespace tagmora
