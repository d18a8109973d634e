#pragma once
// Which pages of a print run are drawn. A page with ink on it is drawn as soon as the reader
// ends it; a page with nothing to draw (a sheet a form feed ejected blank) is only counted,
// unless the run has no other: then one blank sheet is drawn when the run ends, as a printer
// ejects one. A page that holds more characters than a page may (kMaxPageGlyphs) is refused,
// and nothing after it is drawn.
#include <functional>
#include <vector>

#include "proof/page_painter.h"
#include "proof/pcl_page.h"

namespace tagmora {

class DrawnPages {
 public:
  using Draw = std::function<void(const PclPage&)>;
  // `draw` may be empty: the pages are then only counted.
  DrawnPages(PagePainter& painter, Draw draw) : painter_(painter), draw_(std::move(draw)) {}

  // The pages the reader has ended since the last call, in print order.
  void Take(const std::vector<PclPage>& pages);
  // The run has ended. A run that drew nothing draws its one blank sheet: when it ejected a
  // blank page, or in any case with `evenWithoutPages`.
  void End(bool evenWithoutPages = false);

  int Drawn() const { return drawn_; }
  int LeftBlank() const { return blank_; }  // blank pages not drawn
  // 0, or the number the page refused would have had among those drawn.
  int Refused() const { return refused_; }

 private:
  void DrawPage(const PclPage& page);

  PagePainter& painter_;
  Draw draw_;
  int drawn_ = 0;
  int blank_ = 0;
  int refused_ = 0;
};

}  // namespace tagmora
