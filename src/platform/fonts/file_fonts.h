#pragma once
// The page fonts read from their files with FreeType, for laying pages out and judging them
// without drawing: no fontconfig, no Cairo, so they are ready in well under a millisecond where
// the drawing module's take several milliseconds to load. Each character's metrics are
// worked out as the drawing module's Cairo fonts work them out (page_fonts.h: unhinted, at 1000
// units per em, with the same rounding), so the two give the same numbers for the same file, and
// a glyph's index is its face's own. Any thread may ask them: each character is read from its
// face once, for all.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/fonts/freetype_calls.h"
#include "platform/fonts/page_font_files.h"
#include "platform/page_drawing.h"

namespace tagmora {

class FileFonts : public PageFonts {
 public:
  // The twelve faces' files in `folders`, each opened when first asked for (most pages use two
  // or three); null when one is missing or FreeType cannot be loaded, with `refusal` saying so.
  static std::unique_ptr<FileFonts> Open(const PageFontFolders& folders, std::string& refusal);
  ~FileFonts() override;
  FileFonts(const FileFonts&) = delete;
  FileFonts& operator=(const FileFonts&) = delete;

  // Throws std::runtime_error, its words naming the file, when the face's file is no font
  // FreeType can open (Modules::LayoutFonts).
  const GlyphInfo& Glyph(const PageFace& face, char32_t ch) override;

 private:
  // Of `glyphs`, each once it is there, for the characters that pages are mostly made of: read
  // without the lock.
  using Known = std::array<std::atomic<const GlyphInfo*>, 256>;
  struct Face {
    std::string file;
    FT_Face face = nullptr;                          // once opened
    std::unordered_map<char32_t, GlyphInfo> glyphs;  // under mutex_
    Known latin1{};                                  // U+0000-00FF
    Known boxes{};                                   // U+2500-25FF: lines, blocks and shades
  };

  FileFonts() = default;
  Face& Of(const PageFace& face) {
    return faces_[static_cast<size_t>(face.typeface) * 4 + (face.bold ? 2 : 0) + (face.italic ? 1 : 0)];
  }
  static std::atomic<const GlyphInfo*>* KnownSlot(Face& entry, char32_t ch);
  FT_Face Opened(const PageFace& face);
  FT_UInt CharIndex(FT_Face face, char32_t ch) const;

  FreetypeCalls calls_;
  std::mutex mutex_;  // FreeType's library and faces, and the faces' glyphs
  FT_Library library_ = nullptr;
  std::array<Face, 12> faces_;  // typeface x bold x italic
};

}  // namespace tagmora
