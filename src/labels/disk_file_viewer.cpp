#include "labels/disk_file_viewer.h"

#include <algorithm>
#include <string>

#include "model/label_page.h"
#include "platform/dos/cp437.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

constexpr int kSavedRow = 10, kSavedCol = 4, kSavedRows = 15, kSavedCols = 76;
constexpr int kFrameRow = 10, kFrameCol = 4, kFrameRows = 13, kFrameCols = 74;
constexpr int kFooterRow = 22;
constexpr int kListRow = 12, kListCol = 7, kListColumns = 5, kColumnWidth = 14;
constexpr size_t kCountPhraseMax = 30;

}  // namespace

DiskFileViewer::DiskFileViewer(const UiContext& ui, DirectoryScan& scanner, FileList& files,
                               const Settings& settings)
    : platform_(ui.platform),
      screen_(ui.screen),
      toolkit_(ui.toolkit),
      scanner_(scanner),
      files_(files),
      settings_(settings),
      flags_(ui.flags) {}

void DiskFileViewer::ViewDiskFiles() {
  const uint8_t textAttribute = screen_.TextAttribute();
  const int capacity = LabelCapacity(settings_.diskSize, settings_.addComment);
  scanner_.ScanDirectory();
  if (flags_.errorReported) return;

  screen_.SaveRect(kSavedRow, kSavedCol, kSavedRows, kSavedCols, save_);
  const int shown = std::min<int>(files_.count, capacity);
  DrawWindow(shown);
  if (files_.count != 0) {
    ListNames(shown);
    toolkit_.MarkEscapeKey(true);
    WaitForEscape();
  }
  toolkit_.MarkEscapeKey(false);
  if (files_.entriesAllocated) {
    files_.Release();
    files_.entriesAllocated = false;
  }
  screen_.RestoreRect(kSavedRow, kSavedCol, kSavedRows, kSavedCols, save_);
  screen_.SetTextAttribute(textAttribute);
}

void DiskFileViewer::DrawWindow(int shown) {
  const ColorScheme& colors = toolkit_.Colors();
  toolkit_.DrawWindow(kFrameRow, kFrameCol, kFrameRows, kFrameCols, colors.dialogFrame, colors.dialogFrame);

  const std::string number = std::to_string(shown);
  const Text phrase = files_.count > 1 ? " These " + number + " " + settings_.fileMask + " Files Were "
                                       : " This " + number + " " + settings_.fileMask + " File Was ";
  const Text heading =
      Cp437(" ►") + Cut(phrase, kCountPhraseMax) + "Found On " + settings_.scanBase + " Drive " + Cp437("◄ ");
  screen_.WriteCentered(kFrameRow, 1, kScreenCols, colors.dialogFrame, heading);
  screen_.WriteCentered(kFooterRow, 1, kScreenCols, colors.dialogFrame,
                        Cp437(" ► Current Path : ") + scanner_.SearchSpec() + Cp437(" ◄ "));
}

void DiskFileViewer::ListNames(int shown) {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.SetTextAttribute(static_cast<uint8_t>(colors.dialogText));
  for (int i = 0; i < shown; ++i) {
    const FileEntry& entry = *files_.entries[static_cast<size_t>(i)];
    if (i % kListColumns == 0) screen_.SetWritePos(kListRow + i / kListColumns, kListCol);
    const uint16_t attr = entry.IsPlainDirectory() ? colors.highlight : colors.dialogText;
    screen_.WriteNext(attr, entry.name);
    const int pad = kColumnWidth - static_cast<int>(entry.name.size());
    if (pad > 0) screen_.WriteNext(colors.dialogText, std::string(static_cast<size_t>(pad), ' '));
  }
}

void DiskFileViewer::WaitForEscape() {
  for (;;) {
    const uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) return;
    // An extended key sounds once, for its scan code.
    if (key != key::Extended) toolkit_.ErrorTone();
  }
}

}  // namespace tagmora
