#pragma once
// The files inside an archive (zip, 7z) or a compressed stream (gzip, xz, bzip2 around one file),
// read through libarchive front to back, as they come: nothing is unpacked to disk, and no file
// is read past the largest image.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/images/disk_file.h"
#include "platform/images/libarchive_calls.h"

namespace tagmora {

class ArchiveReader {
 public:
  // Reads through `calls`, which must outlive it (one loading of libarchive may serve several
  // readers of one archive).
  explicit ArchiveReader(const LibarchiveCalls& calls) : calls_(calls) {}
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Starts reading the archive in `file` from its first byte. Returns 0, or kGeneralFailure when it
  // is none of the kinds read here or libarchive cannot be loaded.
  [[nodiscard]] int Open(DiskFile& file);
  // Moves on to the next regular file (folders and links are passed over). Returns 0 with its path
  // in the archive, kNoMoreFiles after the last, or kGeneralFailure for a damaged archive.
  [[nodiscard]] int Next(std::string& name);
  // Whether the archive is a compressed stream, whose one file has no name of its own.
  bool IsStream() const;
  // Reads the current file from its first byte, up to `most` bytes: 0 with them (fewer when the
  // file is shorter), or kGeneralFailure when its data is damaged.
  [[nodiscard]] int ReadStart(size_t most, std::vector<uint8_t>& bytes);
  // Reads the whole current file: 0 with its bytes, kUnknownMedia when it holds more than the
  // largest image (kLargestImageBytes), or kGeneralFailure when its data is damaged (a CRC that
  // does not match included). Either error comes as soon as it is known, whatever the file's size.
  [[nodiscard]] int ReadWhole(std::vector<uint8_t>& bytes);

 private:
  // Reads into `bytes` until it holds `most` bytes or the file ends; false for damaged data.
  bool ReadUpTo(size_t most, std::vector<uint8_t>& bytes);

  // Whether a gzip stream's bytes match the CRC and size of its trailer (libarchive does not
  // look): false for a damaged stream.
  bool MatchesGzipTrailer(std::span<const uint8_t> bytes);

  const LibarchiveCalls& calls_;
  struct archive* archive_ = nullptr;
  DiskFile* file_ = nullptr;
  int64_t declaredSize_ = -1;  // the current file's size as the archive says it, -1: not said
};

}  // namespace tagmora
