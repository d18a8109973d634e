#include "proof/render_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "model/command_options.h"
#include "model/disk_size.h"
#include "model/sheet_layout.h"
#include "model/usage_lines.h"
#include "platform/dos_errors.h"
#include "platform/host/host_io.h"
#include "platform/host/host_path.h"
#include "platform/page_drawing.h"
#include "platform/text.h"
#include "proof/drawn_pages.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"
#include "proof/line_judge.h"
#include "proof/page_files.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"
#include "proof/pcl_page.h"
#include "proof/pcl_reader.h"
#include "proof/print_file_check.h"

namespace tagmora {

namespace {

// Whether a file holds a print is judged on this much of its start: a print file's first escape
// comes at its start, and a file given by mistake shows what it is there.
constexpr size_t kPrintCheckBytes = size_t{64} * 1024;

CommandOutcome Failed(int status, std::string line) {
  return CommandOutcome{status, "", "tagmora: " + std::move(line) + "\n"};
}

// A command line --render cannot take: the problem, and where the usage is.
CommandOutcome Misused(const std::string& problem) {
  CommandOutcome outcome = Failed(2, "--render: " + problem);
  outcome.error += "Try 'tagmora --render --help' for more information.\n";
  return outcome;
}

struct RenderRequest {
  std::vector<std::string> files;  // the print file and the output, as given
  std::string input;
  std::string output;
  bool pdf = false;
  std::optional<DiskSize> sheet;  // unset: the 5.25-inch sheet
  bool help = false;
};

std::string TakeSheet(std::string_view value, RenderRequest& request) {
  return TakeSheetValue(value, request.sheet);
}

constexpr CommandOption<RenderRequest> kRenderOptions[] = {
    {.name = "--sheet",
     .value = "5.25|3.5",
     .take = TakeSheet,
     .help = "the stock of the proof and the count (default 5.25)",
     .names = OptionValue::Sheet},
    HelpOption(&RenderRequest::help),
};

// Where the help of an option begins in its line.
constexpr size_t kHelpColumn = 20;

constexpr const char* kRenderAbout =
    "--render draws a print file made earlier as a PDF or as proofs, and tells for each page how many "
    "text lines fall outside their own label, and for each sheet the start rows and left margins that "
    "would fit (--sheet: the stock of the proof and the count, 5.25 unless told). Pages with nothing on "
    "them are counted, not drawn. It reads a regular file of at most {megabytes} MB and draws at most "
    "{pages} pages of at most {glyphs} characters each; it refuses a print beyond that, and an output "
    "that is the print file, TAGMORA.DTA or a disk.";

constexpr const char* kRenderAfterOptions =
    "An option is given once; \"--\" ends the options, so that a print file whose name begins with \"-\" "
    "follows it (tagmora --render -- -old.pcl out.pdf).";

constexpr const char* kRenderExitStatus =
    "Exit status: 0 done; 1 the print file could not be read or drawn, or an output written; 2 a usage "
    "error.";

// The print file, the output and --sheet, or the usage error in words.
std::string ParseRender(const std::vector<std::string>& arguments, RenderRequest& request) {
  if (std::string error = ParseCommandOptions<RenderRequest>(
          kRenderOptions, arguments, request, AddOperand<RenderRequest, &RenderRequest::files>);
      !error.empty() || request.help) {
    return error;
  }
  const std::vector<std::string>& files = request.files;
  if (files.size() < 2) return "needs a print file and an output file (OUT.pdf or OUT.png)";
  if (files.size() > 2) return "takes one print file and one output file, not '" + files[2] + "' too";
  request.input = files[0];
  request.output = files[1];
  request.pdf = EndsWithNoCase(request.output, ".pdf");
  if (!request.pdf && !EndsWithNoCase(request.output, ".png"))
    return "the output file ends in .pdf or .png, not '" + request.output + "'";
  return "";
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

// Reads the print file with a fresh reader, a piece at a time, handing its pages to `run` as they
// end, so that only the pages of one piece are held; once the run has refused a page or drawn
// more pages than it may, the rest is not looked at. `start`, when given, gets the file's first
// kPrintCheckBytes. How the file was read.
WholeFile ReadPages(const std::string& input, FontMetrics& metrics, DrawnPages& run, std::string* start) {
  PclReader reader(metrics);
  const auto within = [&] { return run.Refused() == 0 && run.Drawn() <= kMaxRenderPages; };
  const WholeFile read = ReadFileInPieces(input, kMaxRenderInputBytes, [&](std::string_view piece) {
    if (start != nullptr && start->size() < kPrintCheckBytes)
      start->append(piece.substr(0, kPrintCheckBytes - start->size()));
    if (!within()) return;
    reader.Feed(piece);
    run.Take(reader.TakePages());
  });
  if (read != WholeFile::Read || !within()) return read;
  reader.Finish();
  run.Take(reader.TakePages());
  run.End(true);
  return read;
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
bool BeginsSheet(const PclPage& page, size_t sheets) {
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

// What --render knows of each sheet of the print before it draws it: where its labels are
// placed, read from the header lines of all its pages, and the advice for it. The file is read
// again for each; one that changed between readings gets no placement or advice for sheets it
// did not have before.
struct SheetProofs {
  std::vector<std::optional<Placement>> placements;
  std::vector<std::string> advice;

  std::optional<Placement> PlacementOf(size_t sheet) const {
    return sheet < placements.size() ? placements[sheet] : std::nullopt;
  }
  std::string AdviceOf(size_t sheet) const { return sheet < advice.size() ? advice[sheet] : ""; }
};

CommandOutcome Render(const std::vector<std::string>& arguments, Modules& modules,
                      const std::vector<KeptFile>& kept) {
  RenderRequest request;
  if (const std::string problem = ParseRender(arguments, request); !problem.empty()) return Misused(problem);
  if (request.help) return {0, RenderUsage(), ""};
  const std::string& input = request.input;
  std::error_code noFolder;
  const std::string output =
      AbsoluteHostPath(request.output, std::filesystem::current_path(noFolder).string());
  const bool pdf = request.pdf;
  const DiskSize sheetSize = request.sheet.value_or(DiskSize::Size525);

  std::vector<KeptFile> keptHere = kept;
  keptHere.push_back({input, "the print file " + input});
  OutputGuard guard(std::move(keptHere));
  // Every file is judged again as it is written; the first is judged now, before the print is read.
  if (const std::string refused = guard.Problem(output); !refused.empty()) return Failed(1, refused);

  std::string problem;
  PageDrawing* drawing = modules.Drawing(problem);
  if (drawing == nullptr) return Failed(1, problem);
  std::unique_ptr<PageFonts> fonts = drawing->LoadFonts(problem);
  if (!fonts) return Failed(1, problem);
  PageFontMetrics metrics(*fonts);
  PagePainter painter(*fonts);

  // The whole print is read once before anything is drawn, so that one it refuses leaves every
  // file as it was, finding on the way where each sheet's labels are placed from the header
  // lines of all its pages; then again, to judge each sheet for its advice, which takes all its
  // pages; then again, each page drawn and let go as it ends.
  const LabelStock& stock = SheetStock(sheetSize);
  std::vector<HeaderSpots> spots;  // by sheet
  DrawnPages check(painter, [&](const PclPage& page) {
    if (BeginsSheet(page, spots.size())) spots.emplace_back(LayoutFor(sheetSize));
    spots.back().Add(LinesOf(page, *fonts));
  });
  std::string start;
  if (const WholeFile read = ReadPages(input, metrics, check, &start); read != WholeFile::Read)
    return Failed(1, input + ": " + ReadError(read));
  if (!HoldsPrint(start))
    return Failed(1, input + ": not a print file: it holds no PCL and is not plain text");
  start = std::string();
  if (const std::string refusal = Refusal(check); !refusal.empty()) return Failed(1, input + ": " + refusal);
  // A proof's later pages, as many as the print will draw.
  if (const std::string refused = pdf ? "" : ProofPagesProblem(output, guard, std::max(1, check.Drawn()));
      !refused.empty())
    return Failed(1, refused);
  SheetProofs sheets;
  sheets.placements.reserve(spots.size());
  for (const HeaderSpots& sheet : spots) sheets.placements.push_back(sheet.Inferred());
  spots.clear();

  LineJudge sheetJudge(*fonts, stock);
  size_t judged = 0;  // sheets
  const auto endSheet = [&] {
    if (judged > 0) sheets.advice.push_back(SheetAdvice(sheetJudge, stock));
  };
  DrawnPages judging(painter, [&](const PclPage& page) {
    if (BeginsSheet(page, judged)) {
      endSheet();
      ++judged;
    }
    sheetJudge.Judge(page, sheets.PlacementOf(judged - 1));
  });
  if (const WholeFile read = ReadPages(input, metrics, judging, nullptr); read != WholeFile::Read)
    return Failed(1, input + ": " + ReadError(read));
  endSheet();

  CommandOutcome outcome;
  int written = 0;
  int number = 0;  // of the page drawn
  size_t drawnSheets = 0;
  LineJudge judge(*fonts, stock);
  std::unique_ptr<PdfWriter> document =
      pdf ? drawing->PdfFile(output, kLetter, *fonts, written, &guard) : nullptr;
  DrawnPages run(painter, [&](const PclPage& page) {
    if (written != 0) return;
    ++number;
    const bool begins = BeginsSheet(page, drawnSheets);
    if (begins) ++drawnSheets;
    const PageVerdict verdict = judge.Judge(page, sheets.PlacementOf(drawnSheets - 1));
    const std::string report = PageReport(number, verdict.count);
    const std::string advice = sheets.AdviceOf(drawnSheets - 1);
    outcome.out += report + "\n";
    if (begins && !advice.empty()) outcome.out += "page " + std::to_string(number) + ": " + advice + "\n";
    if (document) {
      document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
    } else {
      written = WriteProofPng(*drawing, ProofPagePath(output, number), page, stock, painter,
                              verdict.runOutside, advice.empty() ? report : report + "; " + advice, &guard);
    }
  });
  // The file may have changed since it was checked: what is drawn now is what counts.
  if (written == 0) {
    if (const WholeFile read = ReadPages(input, metrics, run, nullptr); read != WholeFile::Read)
      return Failed(1, input + ": " + ReadError(read));
    if (const std::string refusal = Refusal(run); !refusal.empty()) return Failed(1, input + ": " + refusal);
  }
  if (written == 0 && document) written = document->Commit();
  if (const std::vector<std::string> refusals = guard.Refusals(); !refusals.empty())
    return Failed(1, refusals.back() + ": not written");
  if (written != 0) return Failed(1, output + ": cannot be written (" + WriteError(written) + ")");
  if (const int blank = run.LeftBlank(); blank > 0)
    outcome.out += std::to_string(blank) + (blank == 1 ? " blank page" : " blank pages") + " not drawn\n";
  return outcome;
}

}  // namespace

std::string RenderAbout() {
  const std::string megabytes = std::to_string(kMaxRenderInputBytes / (size_t{1024} * 1024));
  const std::string pages = std::to_string(kMaxRenderPages);
  const std::string glyphs = std::to_string(kMaxPageGlyphs);
  return HangingLines(
      "", 0,
      ExpandFields(kRenderAbout, {{"{megabytes}", megabytes}, {"{pages}", pages}, {"{glyphs}", glyphs}}));
}

std::string RenderUsage() {
  return "Usage: tagmora --render PRINTFILE OUT.pdf|OUT.png [--sheet 5.25|3.5]\n\n" + RenderAbout() +
         "\nOptions:\n" + OptionLines<RenderRequest>(kRenderOptions, kHelpColumn) +
         HangingLines("", 0, kRenderAfterOptions) + "\n" + HangingLines("", 0, kRenderExitStatus);
}

std::vector<OptionSpelling> RenderOptionSpellings() {
  return SpellingsOf<RenderRequest>(kRenderOptions);
}

CommandOutcome RenderCommand(const std::vector<std::string>& arguments, Modules& modules,
                             const std::vector<KeptFile>& kept) {
  try {
    return Render(arguments, modules, kept);
  } catch (const std::bad_alloc&) {
    return Failed(1, "out of memory");
  }
}

}  // namespace tagmora
