#include "print/print_run.h"

#include <array>
#include <span>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace tagmora {
namespace {

// The notices cover rows 8 to 13 across the whole screen.
constexpr int kNoticeTop = 8;
constexpr int kNoticeRows = 6;
constexpr int kNoticeLeft = 1;
constexpr int kNoticeCols = 80;

constexpr std::string_view kPageEnd = "\x0C";
constexpr std::string_view kPrinterReset =
    "\x1B"
    "E";

// The first label of each sheet row, top to bottom.
constexpr std::array<int8_t, 6> k525Rows{1, 3, 5, 7, 9, 11};
constexpr std::array<int8_t, 3> k35Rows{1, 4, 7};

}  // namespace

PrintRun::PrintRun(Platform& platform, Screen& screen, Toolkit& toolkit, const LabelPage& page,
                   const Settings& settings, LabelRenderer& renderer, PrinterWriter& writer,
                   PrinterChannel& channel, Flags& flags)
    : platform_(platform),
      screen_(screen),
      toolkit_(toolkit),
      page_(page),
      settings_(settings),
      renderer_(renderer),
      writer_(writer),
      channel_(channel),
      flags_(flags) {}

bool PrintRun::WaitForStart() {
  // An extended key is two keys here, its 0 byte and its scan code, each refused on its own.
  for (;;) {
    const uint8_t key = platform_.WaitForKey();
    if (key == key::Escape) return false;
    if (key == key::Enter) return true;
    toolkit_.ErrorTone();
  }
}

void PrintRun::PrintRows() {
  const std::span<const int8_t> rows = settings_.diskSize == DiskSize::Size525
                                           ? std::span<const int8_t>(k525Rows)
                                           : std::span<const int8_t>(k35Rows);
  for (const int8_t firstLabel : rows) {
    renderer_.PrintLabelRow(firstLabel);
    if (flags_.printCancelled) {
      // Past the cancellation, so around the Escape, time-out and error checks.
      for (const std::string_view text : {kPageEnd, kPrinterReset}) {
        for (const char ch : text) channel_.Write(static_cast<uint8_t>(ch));
      }
      return;
    }
  }
  writer_.PrinterWrite(flags_.printCancelled, kPageEnd);
  writer_.PrinterWrite(flags_.printCancelled, kPrinterReset);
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
                   Cp437("Ready printer and press ◄─┘ to begin"), kDoubleFrame, true);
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
