#include "labels/file_scan.h"

#include <algorithm>
#include <memory>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

// Plain files, read-only files, directories and archived files; never hidden or system
// files, nor the volume label.
constexpr uint8_t kSearchAttributes = 0x31;

Text DirectoryPart(const Text& path) {
  const size_t last = path.find_last_of("\\:");
  return last == Text::npos ? Text() : path.substr(0, last + 1);
}

bool OnlyDotEntries(const FileList& files) {
  return files.count == 2 && files.entries[0]->name == "." && files.entries[1]->name == "..";
}

}  // namespace

bool NameLess(const FileEntry& a, const FileEntry& b) {
  const size_t shorter = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < shorter; ++i) {
    const auto x = static_cast<uint8_t>(a.name[i]);
    const auto y = static_cast<uint8_t>(b.name[i]);
    if (x != y) return x < y;
  }
  return a.name.size() < b.name.size();
}

FileScan::FileScan(DirectorySearch& search, DosState& dos, const Settings& settings, FileList& files,
                   Text& scanDirectoryPart)
    : search_(search), dos_(dos), settings_(settings), files_(files), scanDirectoryPart_(scanDirectoryPart) {}

FileScanOutcome FileScan::Scan(PastList past) {
  FileScanOutcome outcome;
  BuildSearchSpec();
  {
    // The waking search and the search itself read one opening of the disk.
    const DiskScan scan(search_);
    outcome.error = FindFiles(past);
  }
  files_.entriesAllocated = true;
  if (OnlyDotEntries(files_)) {
    files_.Release();
    files_.count = 0;
    outcome.onlyDotEntries = true;
  } else {
    SortFileList();
  }
  return outcome;
}

void FileScan::BuildSearchSpec() {
  scanDirectoryPart_ = DirectoryPart(settings_.scanBase);
  if (settings_.directoryPath.empty()) {
    searchSpec_ = scanDirectoryPart_ + settings_.fileMask;
  } else {
    searchSpec_ = scanDirectoryPart_ + settings_.directoryPath + "\\" + settings_.fileMask;
  }
  searchSpec_ = Cut(searchSpec_, kSearchSpecMax);
  files_.ordering = NameLess;
}

int FileScan::FindFiles(PastList past) {
  SearchRecord record;
  // Wakes the drive; what it finds does not count.
  static_cast<void>(
      search_.FindFirst(settings_.driveText == "B:\\" ? "B:\\*.*" : "A:\\*.*", kSearchAttributes, record));
  files_.count = 0;
  files_.pastList = 0;
  files_.pastListOpen = false;
  if (const int error = search_.FindFirst(searchSpec_, kSearchAttributes, record); error != 0) return error;
  int code = 0;
  while (code == 0 && files_.count < kMaxScanEntries) {
    auto entry = std::make_unique<FileEntry>();
    entry->attribute = record.attribute;
    entry->time = record.time;
    entry->size = record.size;
    entry->name = Cut(record.name, kFileNameMax);
    entry->name.shrink_to_fit();
    files_.entries[static_cast<size_t>(files_.count++)] = std::move(entry);
    code = search_.FindNext(record);
  }
  // `code` now answers for the 46th name.
  if (code == 0) code = CountPastList(past, record);
  if (code != 0 && code != kNoMoreFiles) {
    // The directory is damaged (cut short, a broken chain) or could not be read to its end.
    files_.Release();
    files_.count = 0;
    files_.pastList = 0;
    files_.pastListOpen = false;
    return code;
  }
  dos_.dosError = 0;
  return 0;
}

int FileScan::CountPastList(PastList past, SearchRecord& record) {
  const bool bounded = past == PastList::Bounded;
  int code = 0;
  for (; code == 0; code = search_.FindNext(record)) {
    if (bounded && files_.count + files_.pastList >= kNamesCountedMost) {
      files_.pastListOpen = true;  // the one in `record` is past the most counted
      return kNoMoreFiles;
    }
    ++files_.pastList;
  }
  if (bounded && code != kNoMoreFiles) {
    files_.pastListOpen = true;  // the rest could not be read
    return kNoMoreFiles;
  }
  return code;
}

void FileScan::SortFileList() {
  if (files_.count != 0) SortRange(0, files_.count - 1);
}

void FileScan::SortRange(int left, int right) {
  auto& entries = files_.entries;
  const auto at = [&entries](int index) -> FileEntry& { return *entries[static_cast<size_t>(index)]; };
  int i = left;
  int j = right;
  const FileEntry* pivot = entries[static_cast<size_t>((left + right) / 2)].get();
  do {
    while (files_.ordering(at(i), *pivot)) ++i;
    while (files_.ordering(*pivot, at(j))) --j;
    if (i <= j) {
      std::swap(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) SortRange(left, j);
  if (i < right) SortRange(i, right);
}

}  // namespace tagmora
