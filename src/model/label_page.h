#pragma once
// The page of label records: one sheet of labels in memory, never written to a file.
#include <array>
#include <cstdint>

#include "model/disk_size.h"
#include "model/file_list.h"
#include "platform/text.h"

namespace tagmora {

constexpr int kMaxPositions = 12;
constexpr int kNamesPerLabel = 45;
constexpr size_t kLabelTextMax = 36;
constexpr size_t kLabelNameMax = 12;

// The number of names a printed label shows: 45, or with the comment line 40 on the 5.25-inch
// sheet and 42 on the 3.5-inch sheet.
int LabelCapacity(DiskSize size, bool addComment);

struct LabelEntry {
  Text title;
  Text comment;
  std::array<Text, kNamesPerLabel> names;  // an empty slot holds one blank
  std::array<bool, kNamesPerLabel> isDirectory{};
  bool filled = false;
  uint8_t separator = 0;
  // The names that matched past the 45 kept: the scan's FileList::pastList and pastListOpen.
  int pastList = 0;
  bool pastListOpen = false;

  LabelEntry() { names.fill(" "); }
  bool operator==(const LabelEntry&) const = default;
};

// How many of the names that matched a filled label's fill it prints, and how many it leaves out:
// past the 45 kept, and past the room of a label with a comment line. With `more`, the fill's
// count stopped short: more than printed + leftOut names matched, leftOut or more are left out.
struct LabelNameCounts {
  int printed = 0;
  int leftOut = 0;
  bool more = false;
};
LabelNameCounts NameCounts(const LabelEntry& label, DiskSize size, bool addComment);

struct LabelPage {
  std::array<LabelEntry, kMaxPositions> entries;
  int8_t currentIndex = 11;
  bool hasFilledLabels = false;

  bool operator==(const LabelPage&) const = default;

  // Empties every entry (all twelve); leaves the current position alone.
  void Clear();
  // Stores a scan result into the current entry and marks it filled.
  void StoreScanResult(std::string_view title, std::string_view comment, uint8_t separator,
                       const FileList& files);
  LabelEntry& Current() { return entries[static_cast<size_t>(currentIndex)]; }
  const LabelEntry& Current() const { return entries[static_cast<size_t>(currentIndex)]; }
};

}  // namespace tagmora
