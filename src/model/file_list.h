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
// The matching entries past the 45 listed were not counted (the interactive fill stops at the
// 46th), but there were some.
constexpr int kUncountedMore = -1;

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
  // The matching entries past the 45 listed: how many, when the scan counted them; else
  // kUncountedMore when there were any.
  int pastList = 0;
  bool entriesAllocated = false;
  // How the list sorts; every scan sets it before sorting.
  bool (*ordering)(const FileEntry& a, const FileEntry& b) = nullptr;

  // Releases entries 0 to count - 1.
  void Release() {
    for (int i = 0; i < count; ++i) entries[static_cast<size_t>(i)].reset();
  }
};

}  // namespace tagmora
