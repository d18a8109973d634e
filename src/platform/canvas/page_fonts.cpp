#include "platform/canvas/page_fonts.h"

#include <cairo-ft.h>

#include <cstring>

#include "platform/dos/cp437.h"
#include "platform/fonts/page_font_files.h"

namespace tagmora {

namespace {

constexpr double kUnitsPerEm = 1000;

// The font fontconfig has for the family and style, or nullptr when its best match is another
// family (fontconfig always offers something).
FcPattern* MatchFace(FcConfig* config, const PageFace& face) {
  const char* family = PageFontFamily(face.typeface);
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(want, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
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

std::unique_ptr<CairoFonts> CairoFonts::Load(std::string& error) {
  std::unique_ptr<CairoFonts> fonts(new CairoFonts());
  fonts->config_ = FcInitLoadConfigAndFonts();
  if (fonts->config_ == nullptr) {
    error = "fontconfig could not be started; the page fonts cannot be found";
    return nullptr;
  }
  for (PageTypeface typeface : {PageTypeface::Mono, PageTypeface::Serif, PageTypeface::Sans}) {
    for (int style = 0; style < 4; ++style) {
      const PageFace face{typeface, (style & 2) != 0, (style & 1) != 0};
      FcPattern* pattern = MatchFace(fonts->config_, face);
      if (pattern == nullptr) {
        error = PageFontNotFound(typeface);
        return nullptr;
      }
      Face& entry = fonts->Of(face);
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
        error = std::string("the font \"") + PageFontFamily(typeface) + "\" could not be opened";
        return nullptr;
      }
    }
  }
  return fonts;
}

CairoFonts::~CairoFonts() {
  for (Face& entry : faces_) {
    if (entry.unit != nullptr) cairo_scaled_font_destroy(entry.unit);
    if (entry.face != nullptr) cairo_font_face_destroy(entry.face);
  }
  if (config_ != nullptr) FcConfigDestroy(config_);
}

const GlyphInfo& CairoFonts::Glyph(const PageFace& face, char32_t ch) {
  Face& entry = Of(face);
  auto found = entry.glyphs.find(ch);
  if (found != entry.glyphs.end()) return found->second;

  GlyphInfo info;
  std::string utf8;
  AppendUtf8(utf8, ch);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(entry.unit, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs,
                                       &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1) {
    info.index = glyphs[0].index;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(entry.unit, glyphs, 1, &extents);
    info.advance = extents.x_advance / kUnitsPerEm;
    if (info.index != 0) {  // glyph 0 is the face's "no such character" box: nothing is drawn
      info.inkX = extents.x_bearing / kUnitsPerEm;
      info.inkY = extents.y_bearing / kUnitsPerEm;
      info.inkWidth = extents.width / kUnitsPerEm;
      info.inkHeight = extents.height / kUnitsPerEm;
    }
  }
  cairo_glyph_free(glyphs);
  return entry.glyphs.emplace(ch, info).first->second;
}

}  // namespace tagmora
