#pragma once
// Reading the collection back: the files whose names match what `find` was given, each with the
// disk it lies on, where that disk lies now and where its label was printed last, handed on one
// by one as the database gives them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"

namespace tagmora {

struct FoundFile {
  // The disk.
  int64_t diskId = 0;
  std::string label, serial;  // empty when the disk has none
  // Where it was read from last of the paths it still lies at, in what form. A disk that lies at
  // none (another disk was read at each of them since: an image file written again) gives the
  // path it was read from last and `lastSeen`, the day it was.
  std::string diskPath, form, digest;
  std::string lastSeen;                   // "2024-05-01"; empty while the disk lies at diskPath
  std::optional<int64_t> page, position;  // of its last printed label
  // The file.
  std::string path, name, longName;  // UTF-8; the DOS path from the root
  int64_t size = 0;
  int64_t attributes = 0;
  std::string date, time;  // "1993-04-12", "13:45:10"; empty when the disk gives none
};

// Takes each file found; false ends the search there.
using FoundVisitor = std::function<bool(const FoundFile& file)>;

class CollectionReader {
 public:
  // Opens the collection at `path` to read it. Null with `problem` in words: no such file, a
  // file that is no collection, one another run is writing past the wait, no SQLite; `none` is
  // set when there is no collection there yet (no file, or an empty one).
  static std::unique_ptr<CollectionReader> Open(const std::string& path, std::string& problem, bool& none);

  // Hands `each` every file of a disk matching the patterns (see name_match.h): one of the masks,
  // when there are any, and every word of the others; in the order of the disks' ids, then of the
  // paths, as the database reads them, so that no more than a disk's facts is held. False with
  // `problem` when the file could not be read to the end.
  [[nodiscard]] bool Find(const std::vector<std::string>& patterns, const FoundVisitor& each,
                          std::string& problem);

 private:
  CollectionReader(std::unique_ptr<Database> db, std::string path, int64_t version)
      : db_(std::move(db)), path_(std::move(path)), version_(version) {}
  // Fills in the disk's half of `file` (the disk of its diskId); `known` tells whether there is
  // such a disk.
  [[nodiscard]] DatabaseError ReadDisk(FoundFile& file, bool& known);
  // The first characters of the files' bases, each once, in order.
  [[nodiscard]] DatabaseError FirstCharacters(std::vector<std::string>& firsts);

  std::unique_ptr<Database> db_;
  std::string path_;
  int64_t version_;  // the collection's schema (0: restored without one)
};

}  // namespace tagmora
