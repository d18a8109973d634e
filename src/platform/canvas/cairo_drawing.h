#pragma once
// The page drawing done by Cairo: PDF documents written through a 64 KiB buffer, and PNG pages
// written whole as palette images (palette_png.h).
#include "platform/page_drawing.h"

namespace tagmora {

// The drawing module's interface; it keeps no state of its own.
PageDrawing& CairoDrawing();

}  // namespace tagmora
