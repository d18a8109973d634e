// Times drawing a full page: every label of the 5.25-inch sheet (and, for comparison, of the
// 3.5-inch sheet) filled with 45 names, its PCL read and drawn as a PDF and as a 150 dpi PNG
// proof, each written to a file as the PDF and PNG destinations write it, and the advice on its
// start row and left margin worked out as a proof and batch --fit work it out (beside the 225
// layouts it once took). The fonts are loaded
// once, as a destination loads them at start-up; that load is timed on its own.
// Usage: draw_bench WORK_DIR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "model/file_list.h"
#include "platform/canvas/cairo_drawing.h"
#include "print/drawn_sinks.h"
#include "print/label_renderer.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"
#include "proof/layout_fits.h"
#include "proof/line_judge.h"
#include "proof/page_files.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"
#include "shell/program.h"

namespace {

using namespace tagmora;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Every label with 45 names, some of them directories.
void FillEveryLabel(Program& program, DiskSize size) {
  program.settings.diskSize = size;
  for (int n = 1; n <= PositionCount(size); ++n) {
    FileList list;
    for (int i = 1; i <= 45; ++i) {
      auto entry = std::make_unique<FileEntry>();
      entry->name =
          (i % 9 == 0 ? "SUBDIR" : "FILE") + std::to_string(n * 100 + i) + (i % 9 == 0 ? "" : ".TXT");
      entry->attribute = i % 9 == 0 ? 0x10 : 0x20;
      list.entries[static_cast<size_t>(list.count++)] = std::move(entry);
    }
    program.page.currentIndex = static_cast<int8_t>(n - 1);
    program.page.StoreScanResult("BACKUP DISK " + std::to_string(n), "", 0xC4, list);
  }
}

// The page's PCL as the program prints it.
std::vector<uint8_t> FullPage(DiskSize size) {
  bench::BenchPlatform platform("/");
  Program program(platform);
  FillEveryLabel(program, size);
  const PagePcl pcl = RenderPage(program.page, program.settings);
  const std::span<const uint8_t> bytes = pcl.stream.Bytes();
  return {bytes.begin(), bytes.end()};
}

struct Figures {
  std::vector<double> ms;
  void Report(const char* what) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms   min %7.2f   max %7.2f   (%zu runs)\n", what, ms[ms.size() / 2],
                ms.front(), ms.back(), ms.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_bench WORK_DIR [RUNS]\n");
    return 2;
  }
  const std::string work = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;

  Clock::time_point start = Clock::now();
  std::string error;
  PageDrawing& drawing = CairoDrawing();
  std::unique_ptr<PageFonts> fonts = drawing.LoadFonts(error);
  if (!fonts) {
    std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("%-44s %7.2f ms\n", "loading the fonts (once per program)", Ms(start));

  for (DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    const std::vector<uint8_t> bytes = FullPage(size);
    const int labels = PositionCount(size);
    const std::string sheet = size == DiskSize::Size525 ? "5.25-inch" : "3.5-inch";
    std::printf("== full %s page, %d labels of 45 names: %zu bytes of PCL ==\n", sheet.c_str(), labels,
                bytes.size());
    PageFontMetrics metrics(*fonts);
    PagePainter painter(*fonts);
    Figures read, pdf, png;
    size_t pdfBytes = 0;
    for (int run = 0; run < runs; ++run) {
      start = Clock::now();
      PclReader reader(metrics);
      reader.Feed(bytes);
      reader.Finish();
      const std::vector<PclPage> pages = reader.TakePages();
      read.ms.push_back(Ms(start));

      start = Clock::now();
      PclReader pdfReader(metrics);
      pdfReader.Feed(bytes);
      pdfReader.Finish();
      if (WritePdf(drawing, work + "/page.pdf", pdfReader.TakePages(), painter) != 0) return 1;
      pdf.ms.push_back(Ms(start));
      pdfBytes = std::filesystem::file_size(work + "/page.pdf");

      start = Clock::now();
      PclReader pngReader(metrics);
      pngReader.Feed(bytes);
      pngReader.Finish();
      const std::vector<PclPage> proof = pngReader.TakePages();
      LineJudge judge(*fonts, SheetStock(size));
      for (size_t i = 0; i < proof.size(); ++i) {
        const PageVerdict verdict = judge.Judge(proof[i]);
        if (WriteProofPng(drawing, ProofPagePath(work + "/proof.png", static_cast<int>(i) + 1), proof[i],
                          SheetStock(size), painter, verdict.runOutside,
                          PageReport(static_cast<int>(i) + 1, verdict.count)) != 0)
          return 1;
      }
      png.ms.push_back(Ms(start));
    }
    read.Report("reading the PCL");
    pdf.Report("reading + drawing + writing the PDF");
    png.Report("reading + drawing + writing the PNG proof(s)");
    std::printf("%-44s %zu bytes (%.1f KB)\n", "PDF size", pdfBytes, pdfBytes / 1024.0);

    // The advice of a proof, or batch --fit: the page laid out once and its lines moved to
    // where each of the 225 pairs puts them; beside it, the page laid out, read and judged 225
    // times over, as it once was.
    bench::BenchPlatform platform("/");
    Program program(platform);
    FillEveryLabel(program, size);
    const PageNote note = NoteFor(program.page, program.settings);
    Figures fits, full;
    for (int run = 0; run < runs; ++run) {
      start = Clock::now();
      const Advice advice = Advise(FitsByLayout(note.relayout, *fonts, SheetStock(size)));
      fits.ms.push_back(Ms(start));
      if (!advice.fits) return 1;
      if (run >= 5) continue;
      start = Clock::now();
      const Advice again = Advise(FitsByFullLayout(note.relayout, *fonts, SheetStock(size)));
      full.ms.push_back(Ms(start));
      if (AdviceText(again, size) != AdviceText(advice, size)) return 1;
    }
    fits.Report("advice: one layout, its lines moved");
    full.Report("advice: 15 x 15 layouts read and judged");
  }

  // The label printers' stocks: a full sheet's labels, each laid out from its lines and drawn on a
  // page of its own, through the PDF and PNG sinks as F3 and batch mode use them (fonts loaded
  // once, before the runs).
  for (const char* stockName : {"dymo-30258", "dymo-30256", "brother-62"}) {
    const DiskSize size = std::string(stockName) == "dymo-30258" ? DiskSize::Size35 : DiskSize::Size525;
    bench::BenchPlatform platform("/");
    Program program(platform);
    FillEveryLabel(program, size);
    const PagePcl pcl = RenderPage(program.page, program.settings);
    std::printf("== %s: the %d labels of a full %s sheet, a page each ==\n", stockName, PositionCount(size),
                size == DiskSize::Size525 ? "5.25-inch" : "3.5-inch");
    size_t labelPdfBytes = 0;
    for (const char* file : {"/labels.pdf", "/labels.png"}) {
      std::unique_ptr<PrinterSink> sink = std::string(file).ends_with(".pdf")
                                              ? MakePdfSink(drawing, work + file, error)
                                              : MakePngSink(drawing, work + file, error);
      Figures drawn;
      for (int run = 0; run < runs; ++run) {
        start = Clock::now();
        if (sink->BeginRun(JobFor(program.page, program.settings, stockName)) != 0) return 1;
        sink->NotePage(NoteFor(program.page, program.settings, stockName));
        size_t accepted = 0;
        if (sink->Write(pcl.stream.Bytes(), accepted, 0) != 0 || sink->EndRun(false) != 0) return 1;
        drawn.ms.push_back(Ms(start));
        // The PDF holds every run since start-up: a fresh sink for each run keeps them alike.
        sink =
            std::string(file).ends_with(".pdf") ? MakePdfSink(drawing, work + file, error) : std::move(sink);
      }
      drawn.Report(std::string(file).ends_with(".pdf") ? "labels drawn + written as a PDF"
                                                       : "labels drawn + written as PNG proofs");
      if (std::string(file).ends_with(".pdf")) labelPdfBytes = std::filesystem::file_size(work + file);
    }
    std::printf("%-44s %zu bytes (%.1f KB)\n", "PDF size", labelPdfBytes, labelPdfBytes / 1024.0);
  }

  // The PDF sink as F3 uses it, fonts included: one run of the full 5.25-inch page.
  const std::vector<uint8_t> bytes = FullPage(DiskSize::Size525);
  start = Clock::now();
  std::unique_ptr<PrinterSink> sink = MakePdfSink(drawing, work + "/sink.pdf", error);
  sink->BeginRun(PrintJob{"", "avery-5197"});
  size_t accepted = 0;
  sink->Write(bytes, accepted, 0);
  const int result = sink->EndRun(false);
  std::printf("%-44s %7.2f ms (status %d)\n", "PDF sink: first run, font load included", Ms(start), result);
  return 0;
}
