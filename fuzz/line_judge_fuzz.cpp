// A print file's pages judged against both label stocks, as --render judges them, over any
// bytes: it must not crash, no count may exceed the page's lines, every run gets its colour,
// a placement read back is one the margins dialog gives, and no advice counts more lines than
// the sheet holds.
// fuzz-seconds: 30
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "model/sheet_layout.h"
#include "platform/canvas/cairo_drawing.h"
#include "proof/label_stock.h"
#include "proof/line_judge.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace {

tagmora::PageFonts& Fonts() {
  static std::unique_ptr<tagmora::PageFonts> fonts = [] {
    std::string error;
    std::unique_ptr<tagmora::PageFonts> loaded = tagmora::CairoDrawing().LoadFonts(error);
    if (!loaded) std::abort();  // the fuzzer needs the page fonts installed
    return loaded;
  }();
  return *fonts;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagmora::PageFonts& fonts = Fonts();
  tagmora::PageFontMetrics metrics(fonts);
  tagmora::PclReader reader(metrics);
  reader.Feed(std::span<const uint8_t>(data, size));
  reader.Finish();
  const std::vector<tagmora::PclPage> pages = reader.TakePages();
  for (const tagmora::DiskSize sheet : {tagmora::DiskSize::Size525, tagmora::DiskSize::Size35}) {
    const tagmora::LabelStock& stock = tagmora::SheetStock(sheet);
    tagmora::HeaderSpots spots(tagmora::LayoutFor(sheet));
    for (const tagmora::PclPage& page : pages) spots.Add(tagmora::LinesOf(page, fonts));
    if (const std::optional<tagmora::Placement> placement = spots.Inferred()) {
      Check(placement->startRow >= tagmora::kMarginLowest && placement->startRow <= tagmora::kMarginHighest);
      Check(placement->leftMargin >= tagmora::kMarginLowest &&
            placement->leftMargin <= tagmora::kMarginHighest);
    }
    tagmora::LineJudge judge(fonts, stock);
    int lines = 0;
    for (const tagmora::PclPage& page : pages) {
      if (!page.continuesPrevious) lines = 0;
      const tagmora::PageVerdict verdict = judge.Judge(page);
      Check(verdict.runOutside.size() == page.runs.size());
      Check(verdict.count.outside >= 0 && verdict.count.outside <= verdict.count.lines);
      lines += verdict.count.lines;
      if (const std::optional<tagmora::FitTable> fits = judge.ShiftedFits()) {
        for (int row = tagmora::kMarginLowest; row <= tagmora::kMarginHighest; ++row)
          for (int margin = tagmora::kMarginLowest; margin <= tagmora::kMarginHighest; ++margin)
            Check(fits->At(row, margin) >= 0 && fits->At(row, margin) <= lines);
      }
    }
  }
  return 0;
}
