#pragma once
// The files inside an archive (zip, 7z, tar) or a compressed stream (gzip, xz, bzip2, zstd around
// one file or a tar), read front to back, as they come: nothing is unpacked to disk, nothing is
// read twice, and no file is read past the largest image. A gzip file is unpacked by zlib, member
// by member, each held to its trailer (libarchive does not look); the rest by libarchive. Both
// libraries are loaded when first needed (a plain gzip stream never loads libarchive). Names are
// read as UTF-8 whatever the process's locale, and kept as the archive gives them.
#include <locale.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/images/disk_file.h"
#include "platform/images/gzip_stream.h"
#include "platform/images/libarchive_calls.h"
#include "platform/images/zlib_calls.h"

namespace tagmora {

class ArchiveReader {
 public:
  ArchiveReader();
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Starts reading the archive in `file`, which must outlive the reader, from its first byte.
  // Returns 0, or kGeneralFailure when it is none of the kinds read here, is damaged from its start, or the
  // library it needs cannot be loaded (Problem says which).
  [[nodiscard]] int Open(DiskFile& file);
  // Moves on to the next regular file (folders and links are passed over). Returns 0 with its
  // path in the archive (UTF-8 where the archive says what its names are, else its bytes as
  // they are), kNoMoreFiles after the last, or kGeneralFailure for a damaged archive (Problem says
  // "encrypted" for one that hides its names).
  [[nodiscard]] int Next(std::string& name);
  // Whether the archive is a compressed stream, whose one file has no name of its own; known once
  // Next has found its first file.
  bool IsStream() const {
    return direct_ || (archive_ != nullptr && libarchive_->format(archive_) == ARCHIVE_FORMAT_RAW);
  }
  // Whether the current file's data is encrypted (it cannot be read).
  bool IsEncrypted() const { return encrypted_; }
  // Reads on in the current file, onto the end of `bytes`, until `bytes` holds `most` bytes or
  // the file ends. Returns 0, or kGeneralFailure when its data is damaged or encrypted (Problem says which;
  // a CRC that does not match is damage).
  [[nodiscard]] int ReadUpTo(size_t most, std::vector<uint8_t>& bytes);
  // Reads on in the current file, up to `most` bytes into `into`: 0 with how many (`got`: 0 at
  // its end), or kGeneralFailure as ReadUpTo. For a file read as it comes, however large.
  [[nodiscard]] int ReadSome(uint8_t* into, size_t most, size_t& got);
  // The current file's size as the archive says it; -1 where it does not say.
  int64_t DeclaredSize() const { return declaredSize_; }
  // Reads the rest of the current file onto the end of `bytes`: 0 with the whole file, kUnknownMedia when it
  // holds more than the largest image (kLargestImageBytes), or kGeneralFailure as ReadUpTo. Either error
  // comes as soon as it is known, whatever the file's size.
  [[nodiscard]] int ReadRest(std::vector<uint8_t>& bytes);

  // Why no archive such as the one in `file` can be read here: the words of the library it needs
  // (zlib for gzip, else libarchive) that cannot be loaded; empty when it can.
  static std::string LibraryProblem(const DiskFile& file);

  // Why the last call failed, in words, when its code does not say it all: a library that cannot
  // be loaded, "encrypted". Empty otherwise.
  const std::string& Problem() const { return problem_; }

 private:
  static bool IsGzip(const DiskFile& file);
  // Opens the archive in libarchive, on the file itself or on the gzip stream's bytes.
  [[nodiscard]] int OpenInLibarchive(DiskFile& file, bool overGzip);
  // libarchive's read callback over the gzip stream.
  static la_ssize_t ReadGzip(struct archive* archive, void* reader, const void** block);
  // One more piece of the current file into `into`: its size, 0 at the file's end, -1 damaged.
  ptrdiff_t ReadPiece(uint8_t* into, size_t length);

  std::unique_ptr<ZlibCalls> zlib_;
  std::unique_ptr<GzipStream> gzip_;
  std::vector<uint8_t> ahead_;  // the gzip stream's first bytes, read to see what it holds
  size_t aheadTaken_ = 0;
  std::vector<uint8_t> block_;  // what ReadGzip hands libarchive
  bool direct_ = false;         // a gzip stream of one file, read without libarchive
  int directFiles_ = 0;         // how many times Next has been called on it

  std::unique_ptr<LibarchiveCalls> libarchive_;
  struct archive* archive_ = nullptr;
  locale_t utf8_ = nullptr;  // the locale libarchive reads names in, when the system has it

  int64_t declaredSize_ = -1;  // the current file's size as the archive says it, -1: not said
  bool encrypted_ = false;
  std::string problem_;
};

}  // namespace tagmora
