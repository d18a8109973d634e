#include "model/label_page.h"

namespace tagmora {

int LabelCapacity(DiskSize size, bool addComment) {
  if (!addComment) return kNamesPerLabel;
  return size == DiskSize::Size525 ? 40 : 42;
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
  for (int j = 0; j < files.count && j < kNamesPerLabel; ++j) {
    const FileEntry& file = *files.entries[static_cast<size_t>(j)];
    entry.names[static_cast<size_t>(j)] = Cut(file.name, kLabelNameMax);
    entry.isDirectory[static_cast<size_t>(j)] = file.IsPlainDirectory();
  }
}

}  // namespace tagmora
