#include "proof/render_command.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "model/disk_size.h"
#include "model/sheet_layout.h"
#include "platform/canvas/page_document.h"
#include "platform/canvas/page_fonts.h"
#include "platform/dos_errors.h"
#include "platform/host/host_io.h"
#include "platform/text.h"
#include "proof/drawn_pages.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"
#include "proof/line_judge.h"
#include "proof/page_files.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace tagmora {

namespace {

constexpr const char* kRenderUsage = "usage: tagmora --render IN.PCL OUT.pdf|OUT.png [--sheet 5.25|3.5]";
// The reader is fed this much at a time, so that only the pages of one piece wait to be taken.
constexpr size_t kPiece = size_t{64} * 1024;

CommandOutcome Failed(int status, std::string line) {
  return CommandOutcome{status, "", "tagmora: " + std::move(line) + "\n"};
}

std::string WriteError(int code) {
  switch (code) {
    case kPathNotFound: return "its folder does not exist";
    case kAccessDenied: return "access denied";
    case kOutOfMemory: return "out of memory";
    case kDeviceNotReady: return "not ready, nothing reads it";
    default: return "the write failed";
  }
}

std::string ReadError(WholeFile outcome) {
  switch (outcome) {
    case WholeFile::Missing: return "no such file";
    case WholeFile::NotRegularFile: return "not a regular file";
    case WholeFile::TooLarge:
      return "larger than " + std::to_string(kMaxRenderInputBytes / (size_t{1024} * 1024)) +
             " MB, the most --render reads";
    default: return "cannot be read";
  }
}

// Reads the print with a fresh reader, handing its pages to `run` as they end, and stops early
// once the run has refused a page or drawn more pages than it may.
void ReadPages(std::string_view bytes, FontMetrics& metrics, DrawnPages& run) {
  PclReader reader(metrics);
  const auto within = [&] { return run.Refused() == 0 && run.Drawn() <= kMaxRenderPages; };
  for (size_t at = 0; at < bytes.size() && within(); at += kPiece) {
    reader.Feed(bytes.substr(at, kPiece));
    run.Take(reader.TakePages());
  }
  if (!within()) return;
  reader.Finish();
  run.Take(reader.TakePages());
  run.End(true);
}

// Why the print cannot be drawn, or "".
std::string Refusal(const DrawnPages& run) {
  if (run.Refused() != 0)
    return "page " + std::to_string(run.Refused()) + " holds more than " + std::to_string(kMaxPageGlyphs) +
           " characters, the most a page may hold";
  if (run.Drawn() > kMaxRenderPages)
    return "more than " + std::to_string(kMaxRenderPages) + " pages, the most --render draws";
  return "";
}

// A page that begins a sheet of labels: one that does not continue the one before, or the
// print's first.
bool BeginsSheet(const PclPage& page, int sheets) {
  return !page.continuesPrevious || sheets == 0;
}

// The advice for the sheet judged last, found by moving its lines as a start row and left
// margin would; "" for a sheet without text.
std::string SheetAdvice(const LineJudge& judge, const LabelStock& stock) {
  if (!judge.SheetHasText()) return "";
  const std::optional<FitTable> fits = judge.ShiftedFits();
  if (!fits) return "no advice: the labels are not where a start row and left margin put them on this sheet";
  return AdviceText(Advise(*fits), stock.sheet);
}

CommandOutcome Render(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  DiskSize sheetSize = DiskSize::Size525;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--sheet") {
      const std::string sheet = i + 1 < arguments.size() ? arguments[++i] : "";
      if (sheet != "5.25" && sheet != "3.5") return Failed(2, kRenderUsage);
      sheetSize = sheet == "3.5" ? DiskSize::Size35 : DiskSize::Size525;
    } else {
      files.push_back(arguments[i]);
    }
  }
  if (files.size() != 2) return Failed(2, kRenderUsage);
  const std::string& input = files[0];
  const std::string& output = files[1];
  const bool pdf = EndsWithNoCase(output, ".pdf");
  if (!pdf && !EndsWithNoCase(output, ".png")) return Failed(2, kRenderUsage);

  std::string bytes;
  if (const WholeFile read = ReadWholeFile(input, kMaxRenderInputBytes, bytes); read != WholeFile::Read)
    return Failed(1, input + ": " + ReadError(read));

  std::string fontError;
  std::unique_ptr<PageFonts> fonts = PageFonts::Load(fontError);
  if (!fonts) return Failed(1, fontError);
  PageFontMetrics metrics(*fonts);
  PagePainter painter(*fonts);

  // The whole print is read once before anything is drawn, so that one it refuses leaves every
  // file as it was; on the way, where each sheet's labels are placed, from the header lines of
  // all its pages. A second reading judges each sheet for its advice, which takes all its
  // pages; the third draws.
  const LabelStock& stock = SheetStock(sheetSize);
  std::vector<HeaderSpots> spots;  // by sheet
  DrawnPages check(painter, [&](const PclPage& page) {
    if (BeginsSheet(page, static_cast<int>(spots.size()))) spots.emplace_back(LayoutFor(sheetSize));
    spots.back().Add(LinesOf(page, *fonts));
  });
  ReadPages(bytes, metrics, check);
  if (const std::string refusal = Refusal(check); !refusal.empty()) return Failed(1, input + ": " + refusal);
  std::vector<std::optional<Placement>> placements;  // by sheet
  placements.reserve(spots.size());
  for (const HeaderSpots& sheet : spots) placements.push_back(sheet.Inferred());

  std::vector<std::string> advice;  // by sheet
  LineJudge sheetJudge(*fonts, stock);
  DrawnPages judged(painter, [&](const PclPage& page) {
    if (BeginsSheet(page, static_cast<int>(advice.size()))) {
      if (!advice.empty()) advice.back() = SheetAdvice(sheetJudge, stock);
      advice.emplace_back();
    }
    sheetJudge.Judge(page, placements.at(advice.size() - 1));
  });
  ReadPages(bytes, metrics, judged);
  if (!advice.empty()) advice.back() = SheetAdvice(sheetJudge, stock);

  CommandOutcome outcome;
  int written = 0;
  int number = 0;  // of the page drawn
  int sheets = 0;
  LineJudge judge(*fonts, stock);
  std::unique_ptr<PdfWriter> document = pdf ? PdfWriter::ToFile(output, kLetter, *fonts, written) : nullptr;
  DrawnPages run(painter, [&](const PclPage& page) {
    if (written != 0) return;
    ++number;
    const bool begins = BeginsSheet(page, sheets);
    sheets += begins ? 1 : 0;
    const auto sheet = static_cast<size_t>(sheets - 1);
    const PageVerdict verdict = judge.Judge(page, placements.at(sheet));
    const std::string report = PageReport(number, verdict.count);
    const std::string& sheetAdvice = advice.at(sheet);
    outcome.out += report + "\n";
    if (begins && !sheetAdvice.empty())
      outcome.out += "page " + std::to_string(number) + ": " + sheetAdvice + "\n";
    if (document) {
      document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
    } else {
      written = WriteProofPng(ProofPagePath(output, number), page, stock, painter, verdict.runOutside,
                              sheetAdvice.empty() ? report : report + "; " + sheetAdvice);
    }
  });
  if (written == 0) ReadPages(bytes, metrics, run);
  if (written == 0 && document) written = document->Commit();
  if (written != 0) return Failed(1, output + ": cannot be written (" + WriteError(written) + ")");
  if (const int blank = run.LeftBlank(); blank > 0)
    outcome.out += std::to_string(blank) + (blank == 1 ? " blank page" : " blank pages") + " not drawn\n";
  return outcome;
}

}  // namespace

CommandOutcome RenderCommand(const std::vector<std::string>& arguments) {
  try {
    return Render(arguments);
  } catch (const std::bad_alloc&) {
    return Failed(1, "out of memory");
  }
}

}  // namespace tagmora
