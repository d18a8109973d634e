#include "platform/images/archive_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/images/crc32.h"
#include "platform/images/little_endian.h"
#include "platform/images/sector_image.h"

namespace tagmora {
namespace {

constexpr size_t kReadBlock = size_t{64} * 1024;

}  // namespace

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) calls_.readFree(archive_);
}

int ArchiveReader::Open(DiskFile& file) {
  if (!calls_.Loaded()) return kGeneralFailure;
  if (archive_ != nullptr) calls_.readFree(archive_);
  file_ = &file;
  archive_ = calls_.readNew();
  if (archive_ == nullptr) return kOutOfMemory;
  calls_.supportGzip(archive_);
  calls_.supportBzip2(archive_);
  calls_.supportXz(archive_);
  calls_.supportZip(archive_);
  calls_.support7zip(archive_);
  // What a compressed stream holds: one file, taken as it is.
  calls_.supportRaw(archive_);
  // libarchive reads the descriptor from where it stands; the image's own reads use pread.
  if (lseek(file.Descriptor(), 0, SEEK_SET) != 0) return kGeneralFailure;
  return calls_.openFd(archive_, file.Descriptor(), kReadBlock) == ARCHIVE_OK ? 0 : kGeneralFailure;
}

int ArchiveReader::Next(std::string& name) {
  while (true) {
    struct archive_entry* entry = nullptr;
    const int status = calls_.nextHeader(archive_, &entry);
    if (status == ARCHIVE_EOF) return kNoMoreFiles;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return kGeneralFailure;
    if (calls_.entryFiletype(entry) != AE_IFREG) continue;
    const char* path = calls_.entryPathname(entry);
    name = path != nullptr ? path : "";
    declaredSize_ = calls_.entrySizeIsSet(entry) != 0 ? calls_.entrySize(entry) : -1;
    return 0;
  }
}

bool ArchiveReader::IsStream() const {
  return calls_.format(archive_) == ARCHIVE_FORMAT_RAW;
}

bool ArchiveReader::ReadUpTo(size_t most, std::vector<uint8_t>& bytes) {
  while (bytes.size() < most) {
    const size_t start = bytes.size();
    bytes.resize(std::min(most, start + kReadBlock));
    const la_ssize_t got = calls_.readData(archive_, bytes.data() + start, bytes.size() - start);
    if (got < 0) return false;
    bytes.resize(start + static_cast<size_t>(got));
    if (got == 0) break;
  }
  return true;
}

int ArchiveReader::ReadStart(size_t most, std::vector<uint8_t>& bytes) {
  bytes.clear();
  return ReadUpTo(most, bytes) ? 0 : kGeneralFailure;
}

int ArchiveReader::ReadWhole(std::vector<uint8_t>& bytes) {
  bytes.clear();
  // A file the archive says is larger is refused before any of it is unpacked; one whose size is
  // not said is unpacked one byte past the largest image at most.
  if (declaredSize_ > static_cast<int64_t>(kLargestImageBytes)) return kUnknownMedia;
  // Reserved at once, whatever size the archive says (it may lie), so that the bytes never move
  // while they grow: the pages are taken only as they are filled.
  bytes.reserve(kLargestImageBytes + 1);
  if (!ReadUpTo(kLargestImageBytes + 1, bytes)) return kGeneralFailure;
  if (bytes.size() > kLargestImageBytes) {
    bytes = {};
    return kUnknownMedia;
  }
  if (IsStream() && calls_.filterCode(archive_, 0) == ARCHIVE_FILTER_GZIP && !MatchesGzipTrailer(bytes)) {
    bytes = {};
    return kGeneralFailure;
  }
  return 0;
}

bool ArchiveReader::MatchesGzipTrailer(std::span<const uint8_t> bytes) {
  // The stream ends with the CRC-32 of what it holds and its size, both little-endian.
  uint8_t trailer[8];
  if (file_->Size() < sizeof trailer ||
      file_->Read(file_->Size() - sizeof trailer, trailer, sizeof trailer) != 0) {
    return false;
  }
  return Long(trailer) == Crc32(bytes) && Long(trailer + 4) == static_cast<uint32_t>(bytes.size());
}

}  // namespace tagmora
