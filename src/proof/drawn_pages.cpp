#include "proof/drawn_pages.h"

namespace tagmora {

void DrawnPages::Take(const std::vector<PclPage>& pages) {
  for (const PclPage& page : pages) {
    if (refused_ != 0) return;
    if (page.overfull) {
      refused_ = drawn_ + 1;
    } else if (painter_.HasInk(page)) {
      DrawPage(page);
    } else {
      ++blank_;
    }
  }
}

void DrawnPages::End(bool evenWithoutPages) {
  if (refused_ != 0 || drawn_ > 0 || (blank_ == 0 && !evenWithoutPages)) return;
  if (blank_ > 0) --blank_;
  DrawPage(PclPage{});
}

void DrawnPages::DrawPage(const PclPage& page) {
  ++drawn_;
  if (draw_) draw_(page);
}

}  // namespace tagmora
