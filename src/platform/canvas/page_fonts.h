#pragma once
// The page fonts as Cairo draws with them: the URW base 35 faces (page_drawing.h) found through
// fontconfig, with the metrics of each character read once at 1000 units per em.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/page_drawing.h"

namespace tagmora {

class CairoFonts : public PageFonts {
 public:
  // Null when a face is missing, with `error` saying which and naming the package that has it.
  static std::unique_ptr<CairoFonts> Load(std::string& error);
  ~CairoFonts() override;
  CairoFonts(const CairoFonts&) = delete;
  CairoFonts& operator=(const CairoFonts&) = delete;

  const GlyphInfo& Glyph(const PageFace& face, char32_t ch) override;
  cairo_font_face_t* FaceOf(const PageFace& face) { return Of(face).face; }

 private:
  struct Face {
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* unit = nullptr;  // at 1000 units per em, for exact metrics
    std::unordered_map<char32_t, GlyphInfo> glyphs;
  };

  CairoFonts() = default;
  Face& Of(const PageFace& face) {
    return faces_[static_cast<size_t>(face.typeface) * 4 + (face.bold ? 2 : 0) + (face.italic ? 1 : 0)];
  }

  FcConfig* config_ = nullptr;
  std::array<Face, 12> faces_;  // typeface x bold x italic
};

}  // namespace tagmora
