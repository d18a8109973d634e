#pragma once
// Writing a run's disks into the collection: every disk known by its digest (the same disk from
// another path or in another form updates its row and adds its path), every file and directory
// of a new disk, and where each label was printed. The run's changes commit together at its end;
// a run that ends otherwise (a signal, a failed write) leaves the file as it was.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/disk_drive.h"
#include "platform/text.h"

namespace tagmora {

// What a run says of itself in the runs table.
struct CollectedRun {
  std::string started;      // UTC, "2024-05-01T12:00:00Z"
  std::string version;      // the program's
  std::string sheet;        // "5.25" or "3.5"
  std::string stock;        // the label stock
  std::string destination;  // where the pages go (a path absolute, or a CUPS queue); empty for a dry run
  std::string mask;         // the settings' file mask
};

// One disk as a run read it.
struct CollectedDisk {
  std::string path;  // as the run names it ("box.zip:DISK2.IMA")
  std::string form;  // "raw", "ImageDisk", "folder", ...
  VolumeInfo volume;
  VolumeSurvey survey;
  std::vector<TreeEntry> entries;
  bool contents = false;  // the entries carry their CRC-32 and SHA-1
};

// One printed label, to the run's destination.
struct CollectedLabel {
  int page = 0, position = 0;
  std::string sheet;
  Text title, comment;  // code page 437; no comment: empty
  bool hasComment = false;
  std::string stock;
  int names = 0, leftOut = 0;
};

// Bytes in lower-case hexadecimal, as the tables keep digests.
std::string DigestText(std::span<const uint8_t> bytes);

// The volume serial number as DOS shows it, as the tables, the page and the catalogue keep it:
// "1A2B-3C4D".
std::string SerialText(uint32_t serial);

// The ISO 8601 UTC text of now, as the tables keep times.
std::string UtcNow();

class CollectionWriter {
 public:
  // Opens (or makes) the collection at `path` and begins the run's changes, waiting for another
  // run that is writing it as long as kCollectionWaitMilliseconds. Null with `problem` in words
  // when it cannot: a file that is no collection (left as it is), a busy one, no SQLite.
  static std::unique_ptr<CollectionWriter> Open(const std::string& path, const CollectedRun& run,
                                                std::string& problem);
  ~CollectionWriter();
  CollectionWriter(const CollectionWriter&) = delete;
  CollectionWriter& operator=(const CollectionWriter&) = delete;

  // Adds the disk (or updates the one of its digest). Returns its id, or -1 with `problem`.
  [[nodiscard]] int64_t AddDisk(const CollectedDisk& disk, std::string& problem);
  [[nodiscard]] bool AddLabel(int64_t diskId, const CollectedLabel& label, std::string& problem);
  // Commits the run's changes. False with `problem` when they could not be written: then the file
  // is as it was before the run.
  [[nodiscard]] bool Commit(std::string& problem);

  const std::string& Path() const { return path_; }

 private:
  CollectionWriter(std::unique_ptr<Database> db, std::string path)
      : db_(std::move(db)), path_(std::move(path)) {}
  [[nodiscard]] bool Failed(DatabaseError error, std::string& problem);
  [[nodiscard]] DatabaseError AddFiles(int64_t diskId, const CollectedDisk& disk);
  [[nodiscard]] DatabaseError UpdateContents(int64_t diskId, const CollectedDisk& disk);

  std::unique_ptr<Database> db_;
  std::string path_;
  int64_t runId_ = 0;
  std::string started_;
  std::string destination_;  // the run's
  int disks_ = 0;
  bool committed_ = false;
};

}  // namespace tagmora
