#pragma once
// The Cairo side of PageFonts, shared by the fonts and the page documents of platform/.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/canvas/page_fonts.h"

namespace tagmora {

struct PageFonts::Faces {
  struct Face {
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* unit = nullptr;  // at 1000 units per em, for exact metrics
    std::unordered_map<char32_t, GlyphInfo> glyphs;
  };
  FcConfig* config = nullptr;
  std::array<Face, 12> faces;  // typeface x bold x italic

  Face& Of(const PageFace& face) {
    return faces[static_cast<size_t>(face.typeface) * 4 + (face.bold ? 2 : 0) + (face.italic ? 1 : 0)];
  }
};

}  // namespace tagmora
