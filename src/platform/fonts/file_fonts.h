#pragma once
// The page fonts read from their files with FreeType, for laying pages out and judging them
// without drawing: no fontconfig, no Cairo, so they are ready in well under a millisecond a face
// where the drawing module's take several milliseconds to load. Each character's metrics are
// worked out as the drawing module's Cairo fonts work them out (page_fonts.h: unhinted, at 1000
// units per em, with the same rounding), so the two give the same numbers for the same file, and
// a glyph's index is its face's own.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/fonts/freetype_calls.h"
#include "platform/fonts/page_font_files.h"
#include "platform/page_drawing.h"

namespace tagmora {

class FileFonts : public PageFonts {
 public:
  // The twelve faces opened from their files in `folders`; null when one is missing or cannot
  // be opened, or FreeType cannot be loaded, with `refusal` saying so.
  static std::unique_ptr<FileFonts> Open(const PageFontFolders& folders, std::string& refusal);
  ~FileFonts() override;
  FileFonts(const FileFonts&) = delete;
  FileFonts& operator=(const FileFonts&) = delete;

  const GlyphInfo& Glyph(const PageFace& face, char32_t ch) override;

 private:
  struct Face {
    FT_Face face = nullptr;
    std::unordered_map<char32_t, GlyphInfo> glyphs;
  };

  FileFonts() = default;
  Face& Of(const PageFace& face) {
    return faces_[static_cast<size_t>(face.typeface) * 4 + (face.bold ? 2 : 0) + (face.italic ? 1 : 0)];
  }
  FT_UInt CharIndex(FT_Face face, char32_t ch) const;

  FreetypeCalls calls_;
  FT_Library library_ = nullptr;
  std::array<Face, 12> faces_;  // typeface x bold x italic
};

}  // namespace tagmora
