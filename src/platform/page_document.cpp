#include "platform/page_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "platform/page_fonts_cairo.h"

namespace tagmora {

namespace {

namespace fs = std::filesystem;

constexpr int kNoSuchFolder = 3;
constexpr int kAccessDenied = 5;
constexpr int kWriteFailed = 101;

class CairoCanvas : public PageCanvas {
 public:
  CairoCanvas(cairo_t* cr, PageFonts& fonts) : cr_(cr), fonts_(fonts) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }

  void Paint(const Rgb& colour) override {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_paint(cr_);
  }
  void StrokeRectangle(double x, double y, double width, double height, double lineWidth,
                       const Rgb& colour) override {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr_, lineWidth);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_stroke(cr_);
  }
  void ShowGlyphs(const PageFace& face, double sizePt, const Rgb& colour,
                  const std::vector<PlacedGlyph>& glyphs) override {
    if (glyphs.empty()) return;
    cairo_set_font_face(cr_, fonts_.Opened().Of(face).face);
    cairo_set_font_size(cr_, sizePt);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    buffer_.clear();
    for (const PlacedGlyph& g : glyphs) buffer_.push_back(cairo_glyph_t{g.index, g.x, g.y});
    cairo_show_glyphs(cr_, buffer_.data(), static_cast<int>(buffer_.size()));
  }

 private:
  cairo_t* cr_;
  PageFonts& fonts_;
  std::vector<cairo_glyph_t> buffer_;
};

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ofstream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return out->good() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Runs `write` on a temporary file beside `path` and renames it over `path` when it succeeded.
template <typename Write>
int ReplaceFile(const std::string& path, Write write) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error)) return kNoSuchFolder;
  const fs::path temporary = folder / ("." + target.filename().string() + ".tmp");
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return kAccessDenied;
    written = write(out);
    out.close();
    written = written && !out.fail();
  }
  if (written) {
    fs::rename(temporary, target, error);
    if (!error) return 0;
  }
  fs::remove(temporary, error);
  return written ? kAccessDenied : kWriteFailed;
}

}  // namespace

int WritePdfDocument(const std::string& path, size_t pageCount, PageFonts& fonts,
                     const std::function<void(size_t page, PageCanvas&)>& draw) {
  return ReplaceFile(path, [&](std::ofstream& out) {
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToStream, &out, kSheetWidthPt, kSheetHeightPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tagmora");
    cairo_t* cr = cairo_create(surface);
    {
      CairoCanvas canvas(cr, fonts);
      for (size_t page = 0; page < pageCount; ++page) {
        cairo_save(cr);
        draw(page, canvas);
        cairo_restore(cr);
        cairo_show_page(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
  });
}

int WritePngPage(const std::string& path, int dotsPerInch, PageFonts& fonts,
                 const std::function<void(PageCanvas&)>& draw) {
  const double scale = dotsPerInch / 72.0;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidthPt * scale + 0.5),
                                 static_cast<int>(kSheetHeightPt * scale + 0.5));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  {
    CairoCanvas canvas(cr, fonts);
    draw(canvas);
  }
  cairo_destroy(cr);
  const int result = ReplaceFile(path, [&](std::ofstream& out) {
    return cairo_surface_write_to_png_stream(surface, WriteToStream, &out) == CAIRO_STATUS_SUCCESS;
  });
  cairo_surface_destroy(surface);
  return result;
}

}  // namespace tagmora
