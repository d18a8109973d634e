#include "print/print_run.h"

#include "platform/dos/cp437.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

// The notices cover rows 8 to 13 across the whole screen.
constexpr int kNoticeTop = 8;
constexpr int kNoticeRows = 6;
constexpr int kNoticeLeft = 1;
constexpr int kNoticeCols = 80;

}  // namespace

PrintRun::PrintRun(const UiContext& ui, const LabelPage& page, const Settings& settings,
                   PrinterWriter& writer, PrinterChannel& channel)
    : platform_(ui.platform),
      screen_(ui.screen),
      toolkit_(ui.toolkit),
      page_(page),
      settings_(settings),
      writer_(writer),
      channel_(channel),
      errors_(ui.errors),
      flags_(ui.flags) {}

bool PrintRun::WaitForStart() {
  // An extended key is two keys here, its 0 byte and its scan code, each refused on its own.
  for (;;) {
    const uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) return false;
    if (key == key::Enter) return true;
    toolkit_.ErrorTone();
  }
}

size_t PrintRun::PrintRow(const PclStream& stream, size_t from, size_t to) {
  flags_.printCancelled = false;
  if (!channel_.PrinterStatusOk()) {
    const ColorScheme& colors = toolkit_.Colors();
    toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame, "Printer reported NOT ready!",
                        true);
    flags_.printCancelled = true;
    return from;
  }
  return writer_.Send(stream, from, to, flags_.printCancelled);
}

void PrintRun::PrintRows() {
  const PagePcl pcl = RenderPage(page_, settings_);
  writer_.StartRun();
  const bool begun = channel_.BeginRun(JobFor(page_, settings_));
  if (begun) channel_.NotePage(NoteFor(page_, settings_));
  const size_t rows = pcl.rowStarts.size();
  for (size_t row = 0; row < rows; ++row) {
    // The last row goes out with the page end: no status test comes between them.
    const size_t end = row + 1 < rows ? pcl.rowStarts[row + 1] : pcl.stream.Size();
    const size_t reached = PrintRow(pcl.stream, pcl.rowStarts[row], end);
    if (!flags_.printCancelled) continue;
    if (!begun) return;
    // Cancelled inside a row: the page end goes out past the Escape, time-out and error checks.
    if (reached < pcl.endStart) {
      for (const std::string_view text : {pcl::kPageEnd, pcl::kPrinterReset}) channel_.WriteDirect(text);
    }
    EndRun(true);
    return;
  }
  EndRun(false);
}

void PrintRun::EndRun(bool cancelled) {
  if (!channel_.EndRun(cancelled)) errors_.ReportDosError();
}

void PrintRun::PrintPage() {
  const ColorScheme& colors = toolkit_.Colors();
  if (!page_.hasFilledLabels) {
    toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame,
                        "No label positions have been filled!", true);
    return;
  }

  screen_.SaveRect(kNoticeTop, kNoticeLeft, kNoticeRows, kNoticeCols, noticeSave_);
  toolkit_.InfoBox(kNoticeTop, colors.dialogFrame, colors.dialogText,
                   Cp437("Ready printer and press ◄─┘ to begin"), kDoubleFrame, true,
                   Cp437(platform_.PrinterDescription()));
  const bool start = WaitForStart();
  screen_.RestoreRect(kNoticeTop, kNoticeLeft, kNoticeRows, kNoticeCols, noticeSave_);
  if (!start) return;

  screen_.SaveRect(kNoticeTop, kNoticeLeft, kNoticeRows, kNoticeCols, noticeSave_);
  toolkit_.InfoBox(kNoticeTop, colors.noticeFrame, static_cast<uint16_t>(colors.noticeText | kBlink),
                   "Please wait while printing page", kDoubleFrame, true);
  PrintRows();
  screen_.RestoreRect(kNoticeTop, kNoticeLeft, kNoticeRows, kNoticeCols, noticeSave_);
}

}  // namespace tagmora
