#include "platform/page_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/dos_errors.h"
#include "platform/page_fonts_cairo.h"

namespace tagmora {

namespace {

namespace fs = std::filesystem;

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

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

int ErrorCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    default: return kDiskWriteError;
  }
}

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`. The
// temporary name is fresh and opened exclusively without following links, so a link planted
// in a shared folder never redirects the write.
int ReplaceFile(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary =
        (folder / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp")).string();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return ErrorCode(errno);
  }
  if (fd < 0) return kAccessDenied;
  size_t written = 0;
  int error = 0;
  while (written < bytes.size() && error == 0) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0)
      written += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error == 0 ? 0 : ErrorCode(error);
}

}  // namespace

std::string PdfDocument(size_t pageCount, PageFonts& fonts,
                        const std::function<void(size_t page, PageCanvas&)>& draw) {
  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &bytes, kSheetWidthPt, kSheetHeightPt);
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
  return ok ? bytes : std::string();
}

int WritePdfDocument(const std::string& path, size_t pageCount, PageFonts& fonts,
                     const std::function<void(size_t page, PageCanvas&)>& draw) {
  const std::string bytes = PdfDocument(pageCount, fonts, draw);
  return bytes.empty() ? kDiskWriteError : ReplaceFile(path, bytes);
}

int WritePngPage(const std::string& path, int dotsPerInch, PageFonts& fonts,
                 const std::function<void(PageCanvas&)>& draw) {
  const double scale = dotsPerInch / 72.0;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(kSheetWidthPt * scale)),
                                 static_cast<int>(std::lround(kSheetHeightPt * scale)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  {
    CairoCanvas canvas(cr, fonts);
    draw(canvas);
  }
  cairo_destroy(cr);
  std::string bytes;
  const bool ok = cairo_surface_write_to_png_stream(surface, AppendToString, &bytes) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? ReplaceFile(path, bytes) : kDiskWriteError;
}

}  // namespace tagmora
