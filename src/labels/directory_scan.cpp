#include "labels/directory_scan.h"

namespace tagmora {
namespace {

constexpr int kNoticeRow = 8;
constexpr int kNoticeRows = 6;

}  // namespace

DirectoryScan::DirectoryScan(const UiContext& ui, DirectorySearch& search, const Settings& settings,
                             FileList& files, Text& scanDirectoryPart)
    : screen_(ui.screen),
      toolkit_(ui.toolkit),
      errors_(ui.errors),
      flags_(ui.flags),
      settings_(settings),
      search_(search, ui.dos, settings, files, scanDirectoryPart) {}

bool DirectoryScan::ScanDirectory() {
  const ColorScheme& colors = toolkit_.Colors();
  screen_.SaveRect(kNoticeRow, 1, kNoticeRows, kScreenCols, save_);
  toolkit_.InfoBox(kNoticeRow, colors.noticeFrame, static_cast<uint16_t>(colors.noticeText | kBlink),
                   "Please wait...finding files on " + settings_.driveText + " Drive.", kDoubleFrame);
  const FileScanOutcome outcome = search_.Scan(PastList::Bounded);
  if (outcome.error != 0) {
    errors_.ReportDosError();
  } else {
    flags_.errorReported = false;
  }
  if (outcome.onlyDotEntries) {
    toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame,
                        "No files found in " + search_.SearchSpec());
  }
  screen_.RestoreRect(kNoticeRow, 1, kNoticeRows, kScreenCols, save_);
  return outcome.error == 0;
}

}  // namespace tagmora
