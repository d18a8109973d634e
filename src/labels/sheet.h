#pragma once
// The label sheet on the right of the main screen (columns 30 to 80): one cell per label
// position, filled positions between pointer marks, the current one as a black framed cell.
#include "model/label_page.h"
#include "model/settings.h"
#include "screen/screen.h"
#include "tui/toolkit.h"
#include "tui/ui_context.h"

namespace tagmora {

class Sheet {
 public:
  Sheet(const UiContext& ui, const LabelPage& page, const Settings& settings);

  // The whole sheet for the size in force, every position in its normal look.
  void DrawSheet();
  // The cell of the current position, selected (black and framed) or normal.
  void DrawCell(bool selected);

 private:
  struct Geometry {
    int top, left, height, width, nameRow, nameCol;
  };
  Geometry CellGeometry(int position) const;
  // A filled position shows its name between pointer marks, which cover the plain name.
  void DrawName(int position, uint16_t nameAttr, uint16_t markerAttr);
  void DrawName(int position);  // in the sheet's normal colours

  Screen& screen_;
  Toolkit& toolkit_;
  const LabelPage& page_;
  const Settings& settings_;
};

}  // namespace tagmora
