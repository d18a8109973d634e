#pragma once
// One directory listing in DOS terms: the entries of a host directory with their DOS names,
// filtered by mask and search attributes. The host directory is read as the search goes on,
// and only as far as the entries asked for: each host name gets its DOS name when it is read,
// and a matching entry is looked at (stat) only when it is the one to report. A directory of
// valid short names is never read past the last entry reported; the first alias costs one
// extra read of the whole directory's names (see ShortNameTable), unless an earlier search
// of the unchanged directory learned them (see TildeNameCache).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/disk_drive.h"
#include "platform/dos/dos_mask.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_tilde_cache.h"
#include "platform/drive.h"

namespace tagmora {

// The names the aliases of a directory being read by `reader` must avoid: the set kept for the
// directory when the reader's stamp shows it unchanged since, else read afresh from the drive
// (and kept). `reader` must outlive the source; while it is null, the names are read afresh.
ShortNameTable::TildeNameSource TildeNamesOf(const DosDrive& drive, const std::string& hostPath,
                                             const std::unique_ptr<NameReader>& reader);

// The host name of the entry whose DOS name is `dosName`, reading the directory no further than
// that entry. Returns 0, kPathNotFound when there is none, or the drive's error.
[[nodiscard]] int FindHostName(const DosDrive& drive, const std::string& hostPath, const Text& dosName,
                               std::string& hostName);

class DirectoryListing : public DiskListing {
 public:
  DirectoryListing(const DosDrive& drive, HostDirectory directory, std::string_view mask, uint8_t attributes);
  DirectoryListing(const DirectoryListing&) = delete;  // its name table refers to its reader
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  // Starts reading the directory. Returns 0 or the drive's DOS error.
  [[nodiscard]] int Open();
  // The next matching entry: 0, kNoMoreFiles after the last one, or the DOS error of a failed read.
  [[nodiscard]] int Next(SearchRecord& record) override;
  // The host name of the entry Next gave last (empty for "." and "..").
  const std::string& HostName() const { return hostName_; }
  // The stamp of the directory being read, while it is (see NameReader::Stamp).
  bool Stamp(DirectoryStamp& stamp) { return reader_ && reader_->Stamp(stamp); }

 private:
  DosDrive drive_;
  HostDirectory directory_;
  DosMask mask_;
  uint8_t attributes_;
  ShortNameTable names_;
  int dotEntriesLeft_;                  // "." and ".." still to come (subdirectories only)
  std::unique_ptr<NameReader> reader_;  // null once the listing has ended
  std::string hostName_;
};

}  // namespace tagmora
