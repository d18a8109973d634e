#pragma once
// The fonts the pages are drawn with: the URW base 35 faces that carry the metrics of the
// printer's typefaces (Nimbus Mono PS for Courier, Nimbus Roman for Times, Nimbus Sans for the
// Helvetica and Univers class), found through fontconfig and opened for Cairo.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "print/pcl_page.h"

namespace tagmora {

// What a face knows of one character, per point of em size.
struct GlyphInfo {
  unsigned long index = 0;
  double advance = 0;
  // Ink box relative to the glyph's origin on the baseline (y grows downwards); empty (width 0)
  // for a blank.
  double inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
};

class PageFonts : public FontMetrics {
 public:
  // Finds and opens the faces. Returns nullptr when one is missing, with `error` saying which
  // and naming the package that has them.
  static std::unique_ptr<PageFonts> Load(std::string& error);
  ~PageFonts() override;
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;

  double Advance(const PclFont& font, char32_t ch) override;
  // The face of a font, for drawing at its size; owned by this object.
  cairo_font_face_t* Face(const PclFont& font);
  const GlyphInfo& Glyph(const PclFont& font, char32_t ch);

 private:
  struct FaceEntry {
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* unit = nullptr;  // at 1000 units per em, for exact metrics
    std::unordered_map<char32_t, GlyphInfo> glyphs;
  };
  PageFonts() = default;
  FaceEntry& Entry(const PclFont& font);

  FcConfig* config_ = nullptr;
  std::array<FaceEntry, 12> faces_;  // typeface x bold x italic
};

}  // namespace tagmora
