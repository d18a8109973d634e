/*
 * Draws pages with Cairo, either into a PDF that grows page by page or into one PNG image. Both
 * routes lend the caller's draw function a canvas over a Cairo context, so the same drawing code
 * works in points on either. PDF bytes go through a callback to the output file or a string as
 * Cairo releases them; a PNG is encoded in memory first. Commit closes a PDF before it judges
 * success, because closing can still write.
 */
#include "platform/canvas/page_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "platform/canvas/page_fonts_cairo.h"
#include "platform/dos_errors.h"
#include "platform/host/output_file.h"

namespace tagmora {

namespace {

class CairoCanvas : public PageCanvas {
 public:
  // Hinting is off here just as it is where page_fonts.cpp measures the characters, so that glyphs
  // placed by those metrics fit them; hinted metrics could be rounded to whole device units. The
  // context copies the options, which can then be freed.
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
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;  // an exception must not cross Cairo's C frames
  }
  return CAIRO_STATUS_SUCCESS;
}

// A document Cairo could not finish: out of memory, or the write failed.
int CairoFailure(cairo_status_t status) {
  return status == CAIRO_STATUS_NO_MEMORY ? kOutOfMemory : kDiskWriteError;
}

class CairoPdfWriter : public PdfWriter {
 public:
  // Into `file`, or, when `memory` is given, into it.
  CairoPdfWriter(const Paper& paper, PageFonts& fonts, OutputFile file, std::string* memory)
      : fonts_(fonts), file_(std::move(file)), memory_(memory) {
    // Cairo keeps this as Deliver's closure until the surface is finished, so the writer must stay
    // at one address until then.
    surface_ = cairo_pdf_surface_create_for_stream(Deliver, this, paper.widthPt, paper.heightPt);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Tagmora");
    cr_ = cairo_create(surface_);
  }
  ~CairoPdfWriter() override {
    // A writer dropped without Commit must still finish its surface, and Deliver may run during
    // that, while the members are alive. After Commit cr_ is null, so nothing is closed twice.
    if (cr_ != nullptr) Close();
  }

  void AddPage(const std::function<void(PageCanvas&)>& draw) override {
    // The canvas changes font options, colour and line width on the shared context; saving the
    // state keeps them from reaching the next page.
    cairo_save(cr_);
    {
      CairoCanvas canvas(cr_, fonts_);
      draw(canvas);
    }
    cairo_restore(cr_);
    cairo_show_page(cr_);
    ++pages_;
  }
  size_t PageCount() const override { return pages_; }

  [[nodiscard]] int Commit() override {
    // Finishing the surface can send the last bytes through Deliver, so writeError_ is final only
    // after this.
    const cairo_status_t status = Close();
    const int error =
        writeError_ != 0 ? writeError_ : (status == CAIRO_STATUS_SUCCESS ? 0 : CairoFailure(status));
    if (memory_ != nullptr) return error;
    return file_.Commit(error);
  }

 private:
  static cairo_status_t Deliver(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<CairoPdfWriter*>(closure);
    if (self->memory_ != nullptr) return AppendToString(self->memory_, data, length);
    // After a failed write later pieces are dropped, which keeps the first error code for Commit.
    if (self->writeError_ == 0) self->writeError_ = self->file_.Write(data, length);
    return self->writeError_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
  // Ends the document; how Cairo finished it.
  cairo_status_t Close() {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return status;
  }

  PageFonts& fonts_;
  OutputFile file_;
  std::string* memory_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  size_t pages_ = 0;
  int writeError_ = 0;  // the DOS error code of the first failed write
};

}  // namespace

std::unique_ptr<PdfWriter> PdfWriter::ToFile(const std::string& path, const Paper& paper, PageFonts& fonts,
                                             int& error) {
  OutputFile file;
  error = file.Open(path);
  if (error != 0) return nullptr;
  return std::make_unique<CairoPdfWriter>(paper, fonts, std::move(file), nullptr);
}

std::unique_ptr<PdfWriter> PdfWriter::ToMemory(std::string& out, const Paper& paper, PageFonts& fonts) {
  // The bytes are appended to out, which must outlive the writer; the unopened OutputFile is
  // neither written nor committed.
  return std::make_unique<CairoPdfWriter>(paper, fonts, OutputFile{}, &out);
}

int WritePdfDocument(const std::string& path, const Paper& paper, size_t pageCount, PageFonts& fonts,
                     const std::function<void(size_t page, PageCanvas&)>& draw) {
  int error = 0;
  std::unique_ptr<PdfWriter> writer = PdfWriter::ToFile(path, paper, fonts, error);
  if (!writer) return error;
  for (size_t page = 0; page < pageCount; ++page)
    writer->AddPage([&](PageCanvas& canvas) { draw(page, canvas); });
  return writer->Commit();
}

int WritePngPage(const std::string& path, const Paper& paper, int dotsPerInch, PageFonts& fonts,
                 const std::function<void(PageCanvas&)>& draw) {
  // A point is 1/72 inch: at 144 dots per inch the scale is 2, and a sheet 595.5 points wide
  // becomes 1191 pixels.
  const double scale = dotsPerInch / 72.0;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(paper.widthPt * scale)),
                                 static_cast<int>(std::lround(paper.heightPt * scale)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  {
    CairoCanvas canvas(cr, fonts);
    draw(canvas);
  }
  // A Cairo error sticks to the context, so this one check also covers a surface that could not be
  // created.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface, AppendToString, &bytes);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return CairoFailure(status);
  // Opened only once the whole image is encoded, so an earlier failure leaves the path untouched.
  OutputFile file;
  if (const int code = file.Open(path); code != 0) return code;
  return file.Commit(file.Write(bytes.data(), bytes.size()));
}

}  // namespace tagmora
