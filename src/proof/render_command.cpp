#include "proof/render_command.h"

#include <memory>
#include <new>
#include <string_view>

#include "model/disk_size.h"
#include "platform/dos_errors.h"
#include "platform/host/host_io.h"
#include "platform/page_drawing.h"
#include "platform/text.h"
#include "proof/drawn_pages.h"
#include "proof/label_stock.h"
#include "proof/page_files.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace tagmora {

namespace {

constexpr const char* kRenderUsage = "usage: tagmora --render IN.PCL OUT.pdf|OUT.png [--sheet 5.25|3.5]";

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

// Reads the print file with a fresh reader, a piece at a time, handing its pages to `run` as they
// end, so that only the pages of one piece are held; once the run has refused a page or drawn
// more pages than it may, the rest is not looked at. How the file was read.
WholeFile ReadPages(const std::string& input, FontMetrics& metrics, DrawnPages& run) {
  PclReader reader(metrics);
  const auto within = [&] { return run.Refused() == 0 && run.Drawn() <= kMaxRenderPages; };
  const WholeFile read = ReadFileInPieces(input, kMaxRenderInputBytes, [&](std::string_view piece) {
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

std::string PageReport(int number, const LineCount& count) {
  return "page " + std::to_string(number) + ": " + std::to_string(count.outside) + " of " +
         std::to_string(count.lines) + " text lines outside every label\n";
}

CommandOutcome Render(const std::vector<std::string>& arguments, Modules& modules) {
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

  std::string problem;
  PageDrawing* drawing = modules.Drawing(problem);
  if (drawing == nullptr) return Failed(1, problem);
  std::unique_ptr<PageFonts> fonts = drawing->LoadFonts(problem);
  if (!fonts) return Failed(1, problem);
  PageFontMetrics metrics(*fonts);
  PagePainter painter(*fonts);

  // The whole print is read once before anything is drawn, so that one it refuses leaves every
  // file as it was; then it is read again, each page drawn and let go as it ends.
  DrawnPages check(painter, nullptr);
  if (const WholeFile read = ReadPages(input, metrics, check); read != WholeFile::Read)
    return Failed(1, input + ": " + ReadError(read));
  if (const std::string refusal = Refusal(check); !refusal.empty()) return Failed(1, input + ": " + refusal);

  const LabelStock& stock = SheetStock(sheetSize);
  const std::vector<LabelRect> labels = stock.Labels();
  CommandOutcome outcome;
  int written = 0;
  int number = 0;  // of the page drawn
  std::unique_ptr<PdfWriter> document = pdf ? drawing->PdfFile(output, kLetter, *fonts, written) : nullptr;
  DrawnPages run(painter, [&](const PclPage& page) {
    if (written != 0) return;
    ++number;
    outcome.out += PageReport(number, painter.CountLines(page, labels));
    if (document) {
      document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
    } else {
      written = WriteProofPng(*drawing, ProofPagePath(output, number), page, stock, painter);
    }
  });
  // The file may have changed since it was checked: what is drawn now is what counts.
  if (written == 0) {
    if (const WholeFile read = ReadPages(input, metrics, run); read != WholeFile::Read)
      return Failed(1, input + ": " + ReadError(read));
    if (const std::string refusal = Refusal(run); !refusal.empty()) return Failed(1, input + ": " + refusal);
  }
  if (written == 0 && document) written = document->Commit();
  if (written != 0) return Failed(1, output + ": cannot be written (" + WriteError(written) + ")");
  if (const int blank = run.LeftBlank(); blank > 0)
    outcome.out += std::to_string(blank) + (blank == 1 ? " blank page" : " blank pages") + " not drawn\n";
  return outcome;
}

}  // namespace

CommandOutcome RenderCommand(const std::vector<std::string>& arguments, Modules& modules) {
  try {
    return Render(arguments, modules);
  } catch (const std::bad_alloc&) {
    return Failed(1, "out of memory");
  }
}

}  // namespace tagmora
