#pragma once
// The files inside an archive (zip, 7z, tar) or a compressed stream (gzip, xz, bzip2, zstd around
// one file or a tar), read front to back, as they come: nothing is unpacked to disk, nothing is
// read twice, and no file is read past the largest image. A gzip file is unpacked by zlib, member
// by member, each held to its trailer (libarchive does not look); the rest by libarchive. Both
// libraries are loaded when first needed (a plain gzip stream never loads libarchive). Names are
// read as UTF-8 whatever the process's locale, and kept as the archive gives them. Every piece
// read from the file or unpacked asks the reader's stop first, so a signal ends a read of
// gigabytes of zeros at once.
#include <locale.h>

#include <cstdint>
#include <functional>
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

  // Asked before every piece read from the file or unpacked from it: true fails that read (and
  // every one after it), and Stopped says why. Null (the default): nothing stops a read.
  void StopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }
  // Starts reading the archive in `file`, which must outlive the reader, from its first byte.
  // Returns 0, or kGeneralFailure when it is none of the kinds read here, is damaged from its start, or the
  // library it needs cannot be loaded (Problem says which).
  [[nodiscard]] int Open(DiskFile& file);
  // Moves on to the next regular file (folders and links are passed over), past the rest of the
  // current one: skipped unread where the archive allows (a zip, a plain tar), else unpacked and
  // dropped, the bytes counted against kMostBytesPassedOver (disk_drive.h) over the reader's
  // life. Returns 0 with its path in the archive (UTF-8 where the archive says what its names are,
  // else its bytes as they are), kNoMoreFiles after the last, or
  // kGeneralFailure for a damaged archive (Problem says "encrypted" for one that hides its names),
  // a stop (Stopped) or the bound met (PassedMost).
  [[nodiscard]] int Next(std::string& name);
  // Whether Next passes over a file without unpacking it: a zip's (its sizes are in its central
  // directory) and a tar's without compression.
  bool SkipsUnread() const;
  // The current file, an image that a walk passes over only because it looks for another, is not
  // counted against kMostBytesPassedOver (a walk that took every image would have unpacked it).
  void PassUncounted() { uncounted_ = true; }
  // Whether the stop ended a read (every read after it fails too).
  bool Stopped() const { return stopped_; }
  // Whether Next failed because passing over the current file would unpack more than
  // kMostBytesPassedOver.
  bool PassedMost() const { return passedMost_; }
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
  // libarchive's callbacks: over the file (read, skip and seek, all at the reader's own offset,
  // with pread), or over the gzip stream (read).
  static la_ssize_t ReadFile(struct archive* archive, void* reader, const void** block);
  static la_int64_t SkipFile(struct archive* archive, void* reader, la_int64_t request);
  static la_int64_t SeekFile(struct archive* archive, void* reader, la_int64_t offset, int whence);
  static la_ssize_t ReadGzip(struct archive* archive, void* reader, const void** block);
  // The gzip stream's next bytes, up to `length` into `into`: first those read ahead, then the
  // stream's. Their count, 0 at its end, -1 damaged.
  ptrdiff_t ReadGzipBytes(uint8_t* into, size_t length);
  // Whether the stop asks the reading to end (once it has, for good).
  bool StopAsked();
  // One more piece of the current file into `into`: its size, 0 at the file's end, -1 damaged
  // or stopped.
  ptrdiff_t ReadPiece(uint8_t* into, size_t length);
  // Goes past the rest of the current file, as Next says; 0 or kGeneralFailure.
  [[nodiscard]] int PassOver();

  std::unique_ptr<ZlibCalls> zlib_;
  std::unique_ptr<GzipStream> gzip_;
  std::vector<uint8_t> ahead_;  // the gzip stream's first bytes, read to see what it holds
  size_t aheadTaken_ = 0;
  std::vector<uint8_t> block_;  // what the callbacks hand libarchive
  bool direct_ = false;         // a gzip stream of one file, read without libarchive
  int directFiles_ = 0;         // how many times Next has been called on it

  std::unique_ptr<LibarchiveCalls> libarchive_;
  struct archive* archive_ = nullptr;
  locale_t utf8_ = nullptr;  // the locale libarchive reads names in, when the system has it
  const DiskFile* file_ = nullptr;
  uint64_t offset_ = 0;  // of the file's next byte libarchive takes

  std::function<bool()> stop_;
  bool stopped_ = false;
  bool inFile_ = false;      // Next has found a file that has not been read to its end
  bool uncounted_ = false;   // the current file, passed over, is not counted
  uint64_t passedOver_ = 0;  // bytes unpacked and dropped
  bool passedMost_ = false;
  int64_t declaredSize_ = -1;  // the current file's size as the archive says it, -1: not said
  bool encrypted_ = false;
  std::string problem_;
};

}  // namespace tagmora
