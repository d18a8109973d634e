#include "platform/fonts/file_fonts.h"

#include <stdexcept>

namespace tagmora {

namespace {

constexpr double kUnitsPerEm = 1000;
constexpr FT_F26Dot6 kEmIn26Dot6 = FT_F26Dot6{1000} * 64;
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
  const bool found = EveryPageFace([&](const PageFace& face) {
    fonts->Of(face).file = PageFontFile(face, folders);
    if (fonts->Of(face).file.empty()) refusal = PageFontNotFound(face.typeface);
    return !fonts->Of(face).file.empty();
  });
  return found ? std::move(fonts) : nullptr;
}

FT_Face FileFonts::Opened(const PageFace& face) {
  Face& entry = Of(face);
  if (entry.face != nullptr) return entry.face;
  FT_Face opened = nullptr;
  if (calls_.openFace(library_, entry.file.c_str(), 0, &opened) != 0) opened = nullptr;
  if (opened != nullptr && calls_.setCharSize(opened, kEmIn26Dot6, kEmIn26Dot6, 0, 0) != 0) {
    calls_.closeFace(opened);
    opened = nullptr;
  }
  if (opened == nullptr) {
    throw std::runtime_error(std::string("the font \"") + PageFontFamily(face.typeface) +
                             "\" could not be opened (" + entry.file + ")");
  }
  entry.face = opened;
  return opened;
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
  std::atomic<const GlyphInfo*>* const slot = KnownSlot(entry, ch);
  if (slot != nullptr) {
    if (const GlyphInfo* known = slot->load(std::memory_order_acquire)) return *known;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  auto found = entry.glyphs.find(ch);
  if (found != entry.glyphs.end()) return found->second;

  const FT_Face opened = Opened(face);
  GlyphInfo info;
  info.index = CharIndex(opened, ch);
  if (calls_.loadGlyph(opened, static_cast<FT_UInt>(info.index), kLoadFlags) == 0) {
    // The steps and the order of Cairo's arithmetic, so that every double comes out the same:
    // FreeType's 26.6 metrics at 1000 units per em taken back to the em (font space), scaled to
    // user space at 1000 units per em, and the ink box of the glyph set at the origin.
    const FT_Glyph_Metrics& metrics = opened->glyph->metrics;
    const double toEm = 1 / kUnitsPerEm;
    const double bearingX = (static_cast<double>(metrics.horiBearingX) / 64.0) * toEm;
    const double bearingY = (static_cast<double>(-metrics.horiBearingY) / 64.0) * toEm;
    const double width = (static_cast<double>(metrics.width) / 64.0) * toEm;
    const double height = (static_cast<double>(metrics.height) / 64.0) * toEm;
    const double advance = (static_cast<double>(opened->glyph->linearHoriAdvance) / 65536.0) * toEm;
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
  const GlyphInfo& kept = entry.glyphs.emplace(ch, info).first->second;
  if (slot != nullptr) slot->store(&kept, std::memory_order_release);
  return kept;
}

std::atomic<const GlyphInfo*>* FileFonts::KnownSlot(Face& entry, char32_t ch) {
  if (ch < 0x100) return &entry.latin1[ch];
  if (ch >= 0x2500 && ch < 0x2600) return &entry.boxes[ch - 0x2500];
  return nullptr;
}

}  // namespace tagmora
