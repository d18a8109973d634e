#pragma once
// Shared pieces of the page drawing tests: a page printed through the program, the PDF and PNG
// sinks fed with it, and what poppler's pdftotext reads back from a PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "print/drawn_sinks.h"
#include "print/label_renderer.h"
#include "print_fixture.h"
#include "proof/label_stock.h"
#include "support/linked_modules.h"
#include "support/run_command.h"
#include "support/test_program.h"

namespace tagmora::testing {

// The stocks as their makers give them, in inches: columns x rows, label size, the first
// label's top-left corner, the pitch across and down.
struct Stock {
  DiskSize sheet;
  int columns, rows;
  double width, height, left, top, across, down;

  struct Box {
    double left, top, right, bottom;  // points from the sheet's top-left corner
  };
  // Label n (1-based, row by row from the top-left).
  Box Label(int n) const {
    const double x = left + ((n - 1) % columns) * across;
    const double y = top + ((n - 1) / columns) * down;
    return {x * 72, y * 72, (x + width) * 72, (y + height) * 72};
  }
};
inline constexpr Stock kStocks[] = {{DiskSize::Size525, 2, 6, 4.0, 1.5, 0.1875, 1.0, 4.125, 1.5},
                                    {DiskSize::Size35, 3, 3, 2.75, 2.75, 0.125, 0.5, 2.75, 3.0}};
inline const Stock& StockOf(DiskSize sheet) {
  return kStocks[sheet == DiskSize::Size525 ? 0 : 1];
}

// The bytes one F3 print run of the program sends, after `fill` has set up the settings and
// labels of a fresh program.
inline std::string PrintedPage(const std::function<void(Program&)>& fill) {
  TestProgram t;
  t.StartUp();
  fill(t.program);
  t.platform.Key(key::Enter);
  t.Until([&] { t.program.printing.run.PrintPage(); });
  return t.platform.printed;
}

// One print run into a sink: its bytes in pieces of `piece` bytes.
// The run is printed on the stock of `sheet`.
inline int RunThrough(PrinterSink& sink, const std::string& bytes, DiskSize sheet, bool cancelled = false,
                      size_t piece = 4096) {
  EXPECT_EQ(sink.BeginRun(PrintJob{"", SheetStock(sheet).name}), 0);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const std::string part = bytes.substr(at, piece);
    size_t accepted = 0;
    EXPECT_EQ(sink.Write({reinterpret_cast<const uint8_t*>(part.data()), part.size()}, accepted, 100), 0);
    EXPECT_EQ(accepted, part.size());
  }
  return sink.EndRun(cancelled);
}

// A PNG proof at `path` of the program's page `bytes` as F3 sends them, the page noted first
// (unless `noted` is false) as the print run notes it; the lines the sink reports.
inline std::vector<std::string> ProofReport(const std::string& path, const LabelPage& page,
                                            const Settings& settings, const std::string& bytes,
                                            bool noted = true) {
  std::string error;
  std::unique_ptr<PrinterSink> sink = MakePngSink(CairoDrawing(), path, error);
  EXPECT_NE(sink, nullptr) << error;
  if (!sink) return {};
  std::vector<std::string> lines;
  PrintJob job = JobFor(page, settings);
  job.report = [&lines](const std::string& line) { lines.push_back(line); };
  EXPECT_EQ(sink->BeginRun(job), 0);
  if (noted) sink->NotePage(NoteFor(page, settings));
  size_t accepted = 0;
  EXPECT_EQ(sink->Write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, accepted, 100), 0);
  EXPECT_EQ(sink->EndRun(false), 0);
  return lines;
}

inline std::unique_ptr<PrinterSink> PdfSinkAt(const std::string& path) {
  std::string error;
  std::unique_ptr<PrinterSink> sink = MakePdfSink(CairoDrawing(), path, error);
  EXPECT_NE(sink, nullptr) << error;
  return sink;
}

// How many entries a folder holds.
inline size_t FilesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Output of a command, whatever its exit status; "" when it could not be run.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  RunCommand(command, out);
  return out;
}

struct PdfWord {
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};

// The words pdftotext finds on each page, with their boxes in points from the top-left corner.
inline std::vector<std::vector<PdfWord>> PdfWords(const std::string& pdf) {
  const std::string html = CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<PdfWord>> pages;
  static const std::regex kToken(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kToken); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[0].str() == "<page ") {
      pages.emplace_back();
      continue;
    }
    std::string text = m[5].str();
    for (const auto& [entity, ch] : std::vector<std::pair<std::string, std::string>>{
             {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}}) {
      for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
        text.replace(at, entity.size(), ch);
    }
    if (!pages.empty())
      pages.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), text});
  }
  return pages;
}

// The ascent and descent (per em, descent negative) that the PDF declares for each font, by
// its name without the subset tag: what pdftotext boxes that font's words with.
inline std::map<std::string, std::pair<double, double>> PdfFontExtents(const std::string& pdfBytes) {
  std::map<std::string, std::pair<double, double>> fonts;
  static const std::regex kDescriptor(
      R"(/FontName /[A-Z]+\+([A-Za-z0-9-]+)[^>]*?/Ascent (-?[0-9]+)\s*/Descent (-?[0-9]+))");
  for (auto it = std::sregex_iterator(pdfBytes.begin(), pdfBytes.end(), kDescriptor);
       it != std::sregex_iterator(); ++it) {
    fonts[(*it)[1].str()] = {std::stod((*it)[2]) / 1000, std::stod((*it)[3]) / 1000};
  }
  return fonts;
}

}  // namespace tagmora::testing
