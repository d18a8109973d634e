// The entry of the drawing module (tagmora-drawing.so), built into the module alone.
#include <cstring>

#include "platform/canvas/cairo_drawing.h"
#include "platform/modules.h"

extern "C" __attribute__((visibility("default"))) tagmora::PageDrawing* tagmora_drawing_module(
    const char* version) {
  return std::strcmp(version, TAGMORA_BUILD_VERSION) == 0 ? &tagmora::CairoDrawing() : nullptr;
}
