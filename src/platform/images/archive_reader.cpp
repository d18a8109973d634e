#include "platform/images/archive_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/disk_drive.h"
#include "platform/dos_errors.h"
#include "platform/image_forms.h"
#include "platform/images/archive_forms.h"
#include "platform/images/sector_image.h"

namespace tagmora {
namespace {

constexpr size_t kReadBlock = size_t{64} * 1024;
// More than the largest diskette holds (2.88 MB): room enough for an image of unsaid size.
constexpr size_t kUsualLargestBytes = size_t{3} * 1024 * 1024;
// Bytes that outgrow this much room get room for the largest image at once: its pages are taken
// only as they are filled, and no more than this much is ever copied to a larger block.
constexpr size_t kMostCopied = size_t{8} * 1024 * 1024;

// Makes room in `bytes` for `needed` of them, at most `most`: twice the room so far, and past
// kMostCopied all of `most`.
void MakeRoom(std::vector<uint8_t>& bytes, size_t needed, size_t most) {
  if (needed <= bytes.capacity()) return;
  size_t room = std::max(needed, bytes.capacity() * 2);
  if (room > kMostCopied) room = most;
  bytes.reserve(std::max(needed, std::min(room, most)));
}
constexpr char kEncrypted[] = "encrypted";

// libarchive ends the process ("No memory") when, after a name it could not convert (bytes that
// are not in the locale's characters), it finds errno at ENOMEM, whoever left it there: an earlier
// allocation refused, by libarchive itself for another archive's damaged header, say. errno is
// cleared before each call that reads a header or a name, so that only its own failure counts.
void ClearErrno() {
  errno = 0;
}

// While it lives, this thread reads and writes characters as UTF-8 (libarchive turns an archive's
// names into the locale's characters, and a name it cannot turn is lost).
class Utf8Names {
 public:
  explicit Utf8Names(locale_t utf8) : previous_(utf8 != nullptr ? uselocale(utf8) : nullptr) {}
  ~Utf8Names() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

ArchiveReader::ArchiveReader() {
  utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8_ == nullptr) utf8_ = newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
}

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) {
    const Utf8Names names(utf8_);
    libarchive_->readFree(archive_);
  }
  if (utf8_ != nullptr) freelocale(utf8_);
}

bool ArchiveReader::IsGzip(const DiskFile& file) {
  uint8_t start[2] = {};
  const auto length = static_cast<size_t>(std::min<uint64_t>(file.Size(), sizeof start));
  return file.Read(0, start, length) == 0 && IsGzipFile(std::span<const uint8_t>(start, length));
}

std::string ArchiveReader::LibraryProblem(const DiskFile& file) {
  return IsGzip(file) ? ZlibCalls().Problem() : LibarchiveCalls().Problem();
}

int ArchiveReader::Open(DiskFile& file) {
  problem_.clear();
  if (!IsGzip(file)) return OpenInLibarchive(file, false);
  if (!zlib_) zlib_ = std::make_unique<ZlibCalls>();
  if (!zlib_->Loaded()) {
    problem_ = zlib_->Problem();
    return kGeneralFailure;
  }
  gzip_ = std::make_unique<GzipStream>(*zlib_, file);
  // Its first bytes say whether it holds a tar (read through libarchive) or one file.
  ahead_.resize(kFormBytes);
  const ptrdiff_t got = gzip_->Read(ahead_.data(), ahead_.size());
  if (got < 0) return kGeneralFailure;
  ahead_.resize(static_cast<size_t>(got));
  aheadTaken_ = 0;
  if (IsTarFile(ahead_)) return OpenInLibarchive(file, true);
  direct_ = true;
  directFiles_ = 0;
  return 0;
}

int ArchiveReader::OpenInLibarchive(DiskFile& file, bool overGzip) {
  if (!libarchive_) libarchive_ = std::make_unique<LibarchiveCalls>();
  const LibarchiveCalls& calls = *libarchive_;
  if (!calls.Loaded()) {
    problem_ = calls.Problem();
    return kGeneralFailure;
  }
  const Utf8Names names(utf8_);
  if (archive_ != nullptr) calls.readFree(archive_);
  archive_ = calls.readNew();
  if (archive_ == nullptr) return kOutOfMemory;
  calls.supportZip(archive_);
  calls.support7zip(archive_);
  calls.supportTar(archive_);
  // What a compressed stream holds: one file, taken as it is.
  calls.supportRaw(archive_);
  block_.resize(kReadBlock);
  if (overGzip) {
    calls.setReadCallback(archive_, ReadGzip);
  } else {
    calls.supportBzip2(archive_);
    calls.supportXz(archive_);
    calls.supportZstd(archive_);
    file_ = &file;
    offset_ = 0;
    calls.setReadCallback(archive_, ReadFile);
    calls.setSkipCallback(archive_, SkipFile);
    // A zip is read by its central directory, at the end of the file.
    calls.setSeekCallback(archive_, SeekFile);
  }
  calls.setCallbackData(archive_, this);
  return calls.open(archive_) == ARCHIVE_OK ? 0 : kGeneralFailure;
}

bool ArchiveReader::StopAsked() {
  if (!stopped_ && stop_ && stop_()) stopped_ = true;
  return stopped_;
}

la_ssize_t ArchiveReader::ReadFile(struct archive* /*archive*/, void* reader, const void** block) {
  auto& self = *static_cast<ArchiveReader*>(reader);
  if (self.StopAsked()) return -1;
  *block = self.block_.data();
  const uint64_t size = self.file_->Size();
  const auto length =
      static_cast<size_t>(std::min<uint64_t>(size > self.offset_ ? size - self.offset_ : 0, kReadBlock));
  if (length == 0) return 0;
  if (self.file_->Read(self.offset_, self.block_.data(), length) != 0) return -1;
  self.offset_ += length;
  return static_cast<la_ssize_t>(length);
}

la_int64_t ArchiveReader::SkipFile(struct archive* /*archive*/, void* reader, la_int64_t request) {
  auto& self = *static_cast<ArchiveReader*>(reader);
  const uint64_t size = self.file_->Size();
  if (request <= 0 || self.StopAsked()) return 0;
  const uint64_t skipped =
      std::min<uint64_t>(static_cast<uint64_t>(request), size > self.offset_ ? size - self.offset_ : 0);
  self.offset_ += skipped;
  return static_cast<la_int64_t>(skipped);
}

la_int64_t ArchiveReader::SeekFile(struct archive* /*archive*/, void* reader, la_int64_t offset, int whence) {
  auto& self = *static_cast<ArchiveReader*>(reader);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(self.offset_);
  if (whence == SEEK_END) base = static_cast<int64_t>(self.file_->Size());
  if (offset < -base) return ARCHIVE_FATAL;
  self.offset_ = static_cast<uint64_t>(base + offset);
  return static_cast<la_int64_t>(self.offset_);
}

la_ssize_t ArchiveReader::ReadGzip(struct archive* /*archive*/, void* reader, const void** block) {
  auto& self = *static_cast<ArchiveReader*>(reader);
  if (self.StopAsked()) return -1;
  *block = self.block_.data();
  return self.ReadGzipBytes(self.block_.data(), self.block_.size());
}

ptrdiff_t ArchiveReader::ReadGzipBytes(uint8_t* into, size_t length) {
  if (aheadTaken_ < ahead_.size()) {
    const size_t taken = std::min(length, ahead_.size() - aheadTaken_);
    std::memcpy(into, ahead_.data() + aheadTaken_, taken);
    aheadTaken_ += taken;
    return static_cast<ptrdiff_t>(taken);
  }
  return gzip_->Read(into, length);
}

bool ArchiveReader::SkipsUnread() const {
  const int format = libarchive_->format(archive_) & ARCHIVE_FORMAT_BASE_MASK;
  // A tar's filters: the file itself, and a compression when there is one.
  return format == ARCHIVE_FORMAT_ZIP ||
         (format == ARCHIVE_FORMAT_TAR && !gzip_ && libarchive_->filterCount(archive_) == 1);
}

int ArchiveReader::PassOver() {
  if (!inFile_) return 0;
  inFile_ = false;
  // libarchive skips an encrypted file as it can (it cannot be unpacked).
  if (direct_ || encrypted_ || SkipsUnread()) return 0;
  const Utf8Names names(utf8_);
  while (true) {
    // The pieces as libarchive unpacks them, where they lie.
    if (StopAsked()) return kGeneralFailure;
    const void* piece = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    ClearErrno();
    const int status = libarchive_->readDataBlock(archive_, &piece, &size, &offset);
    if (status == ARCHIVE_EOF) return 0;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return kGeneralFailure;
    if (uncounted_) continue;
    passedOver_ += size;
    if (passedOver_ > kMostBytesPassedOver) {
      passedMost_ = true;
      return kGeneralFailure;
    }
  }
}

int ArchiveReader::Next(std::string& name) {
  problem_.clear();
  if (const int code = PassOver(); code != 0) return code;
  encrypted_ = false;
  uncounted_ = false;
  declaredSize_ = -1;
  if (direct_) {
    if (directFiles_++ > 0) return kNoMoreFiles;
    name.clear();
    inFile_ = true;
    return 0;
  }
  const LibarchiveCalls& calls = *libarchive_;
  const Utf8Names names(utf8_);
  while (true) {
    struct archive_entry* entry = nullptr;
    ClearErrno();
    const int status = calls.nextHeader(archive_, &entry);
    if (status == ARCHIVE_EOF) return kNoMoreFiles;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      if (!stopped_ && calls.hasEncryptedEntries(archive_) > 0) problem_ = kEncrypted;
      return kGeneralFailure;
    }
    if (calls.entryFiletype(entry) != AE_IFREG) continue;
    ClearErrno();
    const char* path = calls.entryPathnameUtf8(entry);
    if (path == nullptr) {
      ClearErrno();
      path = calls.entryPathname(entry);
    }
    // A compressed stream's one file, which libarchive calls "data", has no name of its own.
    name = path != nullptr && !IsStream() ? path : "";
    declaredSize_ = calls.entrySizeIsSet(entry) != 0 ? calls.entrySize(entry) : -1;
    encrypted_ = calls.entryIsDataEncrypted(entry) > 0;
    inFile_ = true;
    return 0;
  }
}

ptrdiff_t ArchiveReader::ReadPiece(uint8_t* into, size_t length) {
  if (StopAsked()) return -1;
  ptrdiff_t got = 0;
  if (!direct_) {
    const Utf8Names names(utf8_);
    ClearErrno();
    got = libarchive_->readData(archive_, into, length);
  } else {
    got = ReadGzipBytes(into, length);
  }
  if (got <= 0) inFile_ = false;
  return got;
}

int ArchiveReader::ReadUpTo(size_t most, std::vector<uint8_t>& bytes) {
  problem_.clear();
  if (encrypted_) {
    problem_ = kEncrypted;
    return kGeneralFailure;
  }
  while (bytes.size() < most) {
    const size_t start = bytes.size();
    MakeRoom(bytes, std::min(most, start + kReadBlock), most);
    bytes.resize(std::min(most, start + kReadBlock));
    const ptrdiff_t got = ReadPiece(bytes.data() + start, bytes.size() - start);
    if (got < 0) {
      bytes.resize(start);
      return kGeneralFailure;
    }
    bytes.resize(start + static_cast<size_t>(got));
    if (got == 0) break;
  }
  return 0;
}

int ArchiveReader::ReadSome(uint8_t* into, size_t most, size_t& got) {
  got = 0;
  problem_.clear();
  if (encrypted_) {
    problem_ = kEncrypted;
    return kGeneralFailure;
  }
  const ptrdiff_t piece = ReadPiece(into, most);
  if (piece < 0) return kGeneralFailure;
  got = static_cast<size_t>(piece);
  return 0;
}

int ArchiveReader::ReadRest(std::vector<uint8_t>& bytes) {
  // A file the archive says is larger is refused before any more of it is unpacked; one whose
  // size is not said is unpacked one byte past the largest image at most.
  if (declaredSize_ > static_cast<int64_t>(kLargestImageBytes)) return kUnknownMedia;
  // Room for the size the archive says, or else for the largest diskette: the bytes seldom move
  // while they grow, and one image's memory serves the next.
  bytes.reserve(declaredSize_ >= 0 ? static_cast<size_t>(declaredSize_) + 1 : kUsualLargestBytes);
  if (const int code = ReadUpTo(kLargestImageBytes + 1, bytes); code != 0) return code;
  if (bytes.size() > kLargestImageBytes) {
    bytes = {};
    return kUnknownMedia;
  }
  return 0;
}

}  // namespace tagmora
