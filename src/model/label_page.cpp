#include "model/label_page.h"

#include <algorithm>

namespace tagmora {

int LabelCapacity(DiskSize size, bool addComment) {
  if (!addComment) return kNamesPerLabel;
  return size == DiskSize::Size525 ? 40 : 42;
}

LabelNameCounts NameCounts(const LabelEntry& label, DiskSize size, bool addComment) {
  const auto kept = static_cast<int>(
      std::count_if(label.names.begin(), label.names.end(), [](const Text& name) { return name != " "; }));
  LabelNameCounts counts;
  counts.printed = std::min(kept, LabelCapacity(size, addComment));
  counts.leftOut = label.pastList + kept - counts.printed;
  counts.more = label.pastListOpen;
  return counts;
}

void LabelPage::Clear() {
  hasFilledLabels = false;
  for (LabelEntry& entry : entries) entry = LabelEntry{};
}

void LabelPage::StoreScanResult(std::string_view title, std::string_view comment, uint8_t separator,
                                const FileList& files) {
  hasFilledLabels = true;
  LabelEntry& entry = Current();
  entry.names.fill(" ");
  entry.isDirectory.fill(false);
  entry.title = Cut(title, kLabelTextMax);
  entry.comment = Cut(comment, kLabelTextMax);
  entry.separator = separator;
  entry.filled = true;
  entry.pastList = files.pastList;
  entry.pastListOpen = files.pastListOpen;
  for (int j = 0; j < files.count && j < kNamesPerLabel; ++j) {
    const FileEntry& file = *files.entries[static_cast<size_t>(j)];
    entry.names[static_cast<size_t>(j)] = Cut(file.name, kLabelNameMax);
    entry.isDirectory[static_cast<size_t>(j)] = file.IsPlainDirectory();
  }
}

}  // namespace tagmora
