#include "proof/layout_fits.h"

#include "proof/line_judge.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace tagmora {

FitTable FitsByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock) {
  PageFontMetrics metrics(fonts);
  FitTable table;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
      PclReader reader(metrics, *stock.paper);
      reader.Feed(relayout(row, margin));
      reader.Finish();
      LineJudge judge(fonts, stock);
      int outside = 0;
      for (const PclPage& page : reader.TakePages())
        outside += judge.Judge(page, Placement{row, margin}).count.outside;
      table.At(row, margin) = outside;
    }
  }
  return table;
}

std::unique_ptr<LabelFitter> LabelFitter::Load(Modules& modules, std::string& error) {
  PageDrawing* drawing = modules.Drawing(error);
  if (drawing == nullptr) return nullptr;
  std::unique_ptr<PageFonts> fonts = drawing->LoadFonts(error);
  if (!fonts) return nullptr;
  return std::unique_ptr<LabelFitter>(new LabelFitter(std::move(fonts)));
}

Advice LabelFitter::Advise(const Relayout& relayout, DiskSize sheet) {
  return tagmora::Advise(FitsByLayout(relayout, *fonts_, SheetStock(sheet)));
}

}  // namespace tagmora
