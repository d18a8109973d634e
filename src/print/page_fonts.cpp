#include "print/page_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace tagmora {

namespace {

constexpr double kUnitsPerEm = 1000;

const char* FamilyOf(PclTypeface typeface) {
  switch (typeface) {
    case PclTypeface::Courier: return "Nimbus Mono PS";
    case PclTypeface::Times: return "Nimbus Roman";
    case PclTypeface::Sans: return "Nimbus Sans";
  }
  return "";
}

size_t FaceIndex(PclTypeface typeface, bool bold, bool italic) {
  return static_cast<size_t>(typeface) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
}

// The font file fontconfig has for the family and style, or nullptr when its best match is a
// different family (fontconfig always offers something).
FcPattern* MatchFace(FcConfig* config, PclTypeface typeface, bool bold, bool italic) {
  const char* family = FamilyOf(typeface);
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, want, &result);
  FcPatternDestroy(want);
  FcChar8* foundFamily = nullptr;
  if (found != nullptr && FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(foundFamily), family) == 0) {
    return found;
  }
  if (found != nullptr) FcPatternDestroy(found);
  return nullptr;
}

}  // namespace

std::unique_ptr<PageFonts> PageFonts::Load(std::string& error) {
  std::unique_ptr<PageFonts> fonts(new PageFonts());
  fonts->config_ = FcInitLoadConfigAndFonts();
  if (fonts->config_ == nullptr) {
    error = "fontconfig could not be started; the page fonts cannot be found";
    return nullptr;
  }
  for (PclTypeface typeface : {PclTypeface::Courier, PclTypeface::Times, PclTypeface::Sans}) {
    for (int style = 0; style < 4; ++style) {
      const bool bold = style & 2;
      const bool italic = style & 1;
      FcPattern* pattern = MatchFace(fonts->config_, typeface, bold, italic);
      if (pattern == nullptr) {
        error = std::string("the font \"") + FamilyOf(typeface) +
                "\" was not found; PDF and PNG printing draws with the URW base 35 fonts "
                "(Debian package fonts-urw-base35)";
        return nullptr;
      }
      FaceEntry& entry = fonts->faces_[FaceIndex(typeface, bold, italic)];
      entry.face = cairo_ft_font_face_create_for_pattern(pattern);
      FcPatternDestroy(pattern);
      cairo_matrix_t size;
      cairo_matrix_t identity;
      cairo_matrix_init_scale(&size, kUnitsPerEm, kUnitsPerEm);
      cairo_matrix_init_identity(&identity);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      entry.unit = cairo_scaled_font_create(entry.face, &size, &identity, options);
      cairo_font_options_destroy(options);
      if (cairo_scaled_font_status(entry.unit) != CAIRO_STATUS_SUCCESS) {
        error = std::string("the font \"") + FamilyOf(typeface) + "\" could not be opened";
        return nullptr;
      }
    }
  }
  return fonts;
}

PageFonts::~PageFonts() {
  for (FaceEntry& entry : faces_) {
    if (entry.unit != nullptr) cairo_scaled_font_destroy(entry.unit);
    if (entry.face != nullptr) cairo_font_face_destroy(entry.face);
  }
  if (config_ != nullptr) FcConfigDestroy(config_);
}

PageFonts::FaceEntry& PageFonts::Entry(const PclFont& font) {
  return faces_[FaceIndex(font.typeface, font.bold, font.italic)];
}

cairo_font_face_t* PageFonts::Face(const PclFont& font) {
  return Entry(font).face;
}

const GlyphInfo& PageFonts::Glyph(const PclFont& font, char32_t ch) {
  FaceEntry& entry = Entry(font);
  auto found = entry.glyphs.find(ch);
  if (found != entry.glyphs.end()) return found->second;

  GlyphInfo info;
  char utf8[5] = {};
  const uint32_t c = ch;
  if (c < 0x80) {
    utf8[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    utf8[0] = static_cast<char>(0xC0 | (c >> 6));
    utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8[0] = static_cast<char>(0xE0 | (c >> 12));
    utf8[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
  }
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(entry.unit, 0, 0, utf8, -1, &glyphs, &count, nullptr, nullptr,
                                       nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1) {
    info.index = glyphs[0].index;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(entry.unit, glyphs, 1, &extents);
    info.advance = extents.x_advance / kUnitsPerEm;
    info.inkX = extents.x_bearing / kUnitsPerEm;
    info.inkY = extents.y_bearing / kUnitsPerEm;
    info.inkWidth = extents.width / kUnitsPerEm;
    info.inkHeight = extents.height / kUnitsPerEm;
  }
  cairo_glyph_free(glyphs);
  return entry.glyphs.emplace(ch, info).first->second;
}

double PageFonts::Advance(const PclFont& font, char32_t ch) {
  return Glyph(font, ch).advance * font.sizePt;
}

}  // namespace tagmora
