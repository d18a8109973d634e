#include "platform/fonts/file_fonts.h"

#include <initializer_list>

namespace tagmora {

namespace {

constexpr double kUnitsPerEm = 1000;
constexpr FT_F26Dot6 kEmIn26Dot6 = 1000 * 64;
// Cairo's loading of an unhinted glyph for its metrics.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_COLOR;

}  // namespace

std::unique_ptr<FileFonts> FileFonts::Open(const PageFontFolders& folders, std::string& refusal) {
  std::unique_ptr<FileFonts> fonts(new FileFonts());
  if (!fonts->calls_.Loaded()) {
    refusal = fonts->calls_.Problem();
    return nullptr;
  }
  if (fonts->calls_.begin(&fonts->library_) != 0) {
    fonts->library_ = nullptr;
    refusal = "FreeType could not be started";
    return nullptr;
  }
  const bool opened = EveryPageFace([&](const PageFace& face) {
    const std::string file = PageFontFile(face, folders);
    if (file.empty()) {
      refusal = PageFontNotFound(face.typeface);
      return false;
    }
    FT_Face& entry = fonts->Of(face).face;
    if (fonts->calls_.openFace(fonts->library_, file.c_str(), 0, &entry) != 0) entry = nullptr;
    if (entry == nullptr || fonts->calls_.setCharSize(entry, kEmIn26Dot6, kEmIn26Dot6, 0, 0) != 0) {
      refusal = std::string("the font \"") + PageFontFamily(face.typeface) + "\" could not be opened (" +
                file + ")";
      return false;
    }
    return true;
  });
  return opened ? std::move(fonts) : nullptr;
}

FileFonts::~FileFonts() {
  for (Face& entry : faces_) {
    if (entry.face != nullptr) calls_.closeFace(entry.face);
  }
  if (library_ != nullptr) calls_.end(library_);
}

// As fontconfig finds a character for Cairo: in the face's current character map first, then in
// the others of Unicode and the symbol encoding, a symbol font's U+F000-F0FF standing for
// U+0000-00FF; the map it was found in stays the face's current one.
FT_UInt FileFonts::CharIndex(FT_Face face, char32_t ch) const {
  constexpr FT_Encoding kEncodings[] = {FT_ENCODING_UNICODE, FT_ENCODING_MS_SYMBOL};
  constexpr size_t kCount = std::size(kEncodings);
  size_t initial = 0;
  if (face->charmap != nullptr) {
    while (initial < kCount && kEncodings[initial] != face->charmap->encoding) ++initial;
    if (initial == kCount) initial = 0;
  }
  for (size_t offset = 0; offset < kCount; ++offset) {
    const FT_Encoding encoding = kEncodings[(initial + offset) % kCount];
    if ((face->charmap == nullptr || face->charmap->encoding != encoding) &&
        calls_.selectCharmap(face, encoding) != 0)
      continue;
    if (const FT_UInt index = calls_.charIndex(face, ch); index != 0) return index;
    if (ch < 0x100 && face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
      if (const FT_UInt index = calls_.charIndex(face, ch + 0xF000); index != 0) return index;
    }
  }
  return 0;
}

const GlyphInfo& FileFonts::Glyph(const PageFace& face, char32_t ch) {
  Face& entry = Of(face);
  auto found = entry.glyphs.find(ch);
  if (found != entry.glyphs.end()) return found->second;

  GlyphInfo info;
  info.index = CharIndex(entry.face, ch);
  if (calls_.loadGlyph(entry.face, static_cast<FT_UInt>(info.index), kLoadFlags) == 0) {
    // The steps and the order of Cairo's arithmetic, so that every double comes out the same:
    // FreeType's 26.6 metrics at 1000 units per em taken back to the em (font space), scaled to
    // user space at 1000 units per em, and the ink box of the glyph set at the origin.
    const FT_Glyph_Metrics& metrics = entry.face->glyph->metrics;
    const double toEm = 1 / kUnitsPerEm;
    const double bearingX = (static_cast<double>(metrics.horiBearingX) / 64.0) * toEm;
    const double bearingY = (static_cast<double>(-metrics.horiBearingY) / 64.0) * toEm;
    const double width = (static_cast<double>(metrics.width) / 64.0) * toEm;
    const double height = (static_cast<double>(metrics.height) / 64.0) * toEm;
    const double advance = (static_cast<double>(entry.face->glyph->linearHoriAdvance) / 65536.0) * toEm;
    const double left = kUnitsPerEm * bearingX;
    const double top = kUnitsPerEm * bearingY;
    const double inkWidth = kUnitsPerEm * (bearingX + width) - left;
    const double inkHeight = kUnitsPerEm * (bearingY + height) - top;
    info.advance = kUnitsPerEm * advance / kUnitsPerEm;
    // Glyph 0 is the face's "no such character" box, and a glyph without area has no ink.
    if (info.index != 0 && inkWidth != 0 && inkHeight != 0) {
      info.inkX = left / kUnitsPerEm;
      info.inkY = top / kUnitsPerEm;
      info.inkWidth = ((left + inkWidth) - left) / kUnitsPerEm;
      info.inkHeight = ((top + inkHeight) - top) / kUnitsPerEm;
    }
  }
  return entry.glyphs.emplace(ch, info).first->second;
}

}  // namespace tagmora
