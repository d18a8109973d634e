#pragma once
// The result of the last directory scan: up to 45 entries, sorted by name.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/text.h"

namespace tagmora {

constexpr int kMaxScanEntries = 45;
// Room for the drive root, the longest path the directory editor takes (36), a backslash and
// the longest mask (12), so an accepted path and mask are never cut short.
constexpr size_t kSearchSpecMax = 3 + 36 + 1 + 12;
constexpr size_t kFileNameMax = 12;
// The most names a fill at the screen counts, the 45 listed among them (see FileScan): more than a
// diskette's root directory holds, and few enough that a fill from a host folder of thousands of
// files (or a slow one) stats no more of them than these.
constexpr int kNamesCountedMost = 1000;

struct FileEntry {
  uint8_t attribute = 0;
  uint32_t time = 0;  // packed DOS date and time
  int32_t size = 0;
  Text name;  // at most 12 characters, as DOS reports it

  // The attribute 10h alone marks a plain directory; only these are shown and printed as
  // directories.
  bool IsPlainDirectory() const { return attribute == 0x10; }
};

struct FileList {
  std::array<std::unique_ptr<FileEntry>, kMaxScanEntries> entries;
  int16_t count = 0;
  // The matching entries past the 45 listed, as many as the scan counted; with `pastListOpen`,
  // the count stopped short of the directory's end (more matched, or the rest could not be read).
  int pastList = 0;
  bool pastListOpen = false;
  bool entriesAllocated = false;
  // How the list sorts; every scan sets it before sorting.
  bool (*ordering)(const FileEntry& a, const FileEntry& b) = nullptr;

  // Releases entries 0 to count - 1.
  void Release() {
    for (int i = 0; i < count; ++i) entries[static_cast<size_t>(i)].reset();
  }
};

}  // namespace tagmora
