#include "platform/canvas/cairo_drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "platform/canvas/page_fonts.h"
#include "platform/canvas/palette_png.h"
#include "platform/dos_errors.h"
#include "platform/host/output_file.h"

namespace tagmora {

namespace {

// A document's bytes go out in pieces of this size (the last one smaller).
constexpr size_t kWritePiece = size_t{64} * 1024;

// The module's own fonts: a writer draws only with what its module loaded.
CairoFonts& Cairo(PageFonts& fonts) {
  return static_cast<CairoFonts&>(fonts);
}

class CairoCanvas : public PageCanvas {
 public:
  CairoCanvas(cairo_t* cr, CairoFonts& fonts) : cr_(cr), fonts_(fonts) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }

  void Transform(const PageTransform& t) override {
    const cairo_matrix_t matrix{t.xx, t.yx, t.xy, t.yy, t.x0, t.y0};
    cairo_transform(cr_, &matrix);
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
    cairo_set_font_face(cr_, fonts_.FaceOf(face));
    cairo_set_font_size(cr_, sizePt);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    buffer_.clear();
    for (const PlacedGlyph& g : glyphs) buffer_.push_back(cairo_glyph_t{g.index, g.x, g.y});
    cairo_show_glyphs(cr_, buffer_.data(), static_cast<int>(buffer_.size()));
  }

 private:
  cairo_t* cr_;
  CairoFonts& fonts_;
  std::vector<cairo_glyph_t> buffer_;
};

// A document Cairo could not finish: out of memory, or the write failed.
int CairoFailure(cairo_status_t status) {
  return status == CAIRO_STATUS_NO_MEMORY ? kOutOfMemory : kDiskWriteError;
}

// Where a PDF's bytes go: a file, or a taker. Cairo hands them over a few bytes at a time; they
// go on in pieces of kWritePiece, the last one smaller.
class PdfOutput {
 public:
  explicit PdfOutput(OutputFile file) : file_(std::move(file)) {}
  explicit PdfOutput(ByteTaker taker) : taker_(std::move(taker)) {}

  // 0 or the DOS error code of the first failure; after one, nothing more goes out.
  int Take(const unsigned char* data, size_t length) {
    while (length > 0 && error_ == 0) {
      const size_t taken = std::min(length, kWritePiece - pending_.size());
      pending_.insert(pending_.end(), data, data + taken);
      data += taken;
      length -= taken;
      if (pending_.size() == kWritePiece) Flush();
    }
    return error_;
  }
  int Flush() {
    if (error_ != 0 || pending_.empty()) return error_;
    if (taker_) {
      taker_(pending_);
    } else {
      error_ = file_.Write(pending_.data(), pending_.size());
    }
    pending_.clear();
    return error_;
  }
  // The file put in its place (error 0), or given up.
  int Commit(int error) {
    if (taker_) return error;
    return file_.Commit(error);
  }

 private:
  OutputFile file_;
  ByteTaker taker_;
  std::vector<uint8_t> pending_;
  int error_ = 0;
};

class CairoPdfWriter : public PdfWriter {
 public:
  CairoPdfWriter(const Paper& paper, CairoFonts& fonts, PdfOutput output)
      : fonts_(fonts), output_(std::move(output)), widthPt_(paper.widthPt), heightPt_(paper.heightPt) {
    surface_ = cairo_pdf_surface_create_for_stream(Deliver, this, paper.widthPt, paper.heightPt);
    // PDF 1.4 keeps its cross-references in a table, never in compressed object streams, so a
    // session's later runs can be added to its document as they come (print/pdf_update.h).
    cairo_pdf_surface_restrict_to_version(surface_, CAIRO_PDF_VERSION_1_4);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Tagmora");
    cr_ = cairo_create(surface_);
  }
  ~CairoPdfWriter() override {
    if (cr_ != nullptr) Close();
  }
  CairoPdfWriter(const CairoPdfWriter&) = delete;
  CairoPdfWriter& operator=(const CairoPdfWriter&) = delete;

  void AddPage(const std::function<void(PageCanvas&)>& draw) override { AddPage(widthPt_, heightPt_, draw); }
  void AddPage(double widthPt, double heightPt, const std::function<void(PageCanvas&)>& draw) override {
    cairo_pdf_surface_set_size(surface_, widthPt, heightPt);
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
    const cairo_status_t status = Close();
    int error = output_.Flush();
    if (error == 0 && status != CAIRO_STATUS_SUCCESS) error = CairoFailure(status);
    return output_.Commit(error);
  }

 private:
  static cairo_status_t Deliver(void* closure, const unsigned char* data, unsigned int length) {
    try {
      return static_cast<CairoPdfWriter*>(closure)->output_.Take(data, length) == 0
                 ? CAIRO_STATUS_SUCCESS
                 : CAIRO_STATUS_WRITE_ERROR;
    } catch (const std::bad_alloc&) {
      return CAIRO_STATUS_NO_MEMORY;  // an exception must not cross Cairo's C frames
    }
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

  CairoFonts& fonts_;
  PdfOutput output_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  size_t pages_ = 0;
  double widthPt_, heightPt_;  // the document's page size
};

// A page's pixels in memory of their own, mapped for the page and unmapped after it: from the
// heap, pages of several megabytes each would leave the heap as large as the worst moment of a
// long run.
class PagePixels {
 public:
  PagePixels(int width, int height)
      : stride_(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)),
        size_(static_cast<size_t>(stride_) * static_cast<size_t>(height)) {
    // The page is painted whole at once: its memory is mapped in one go, not a fault at a time.
    void* mapped =
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    data_ = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
    if (data_ != nullptr)
      surface_ = cairo_image_surface_create_for_data(data_, CAIRO_FORMAT_RGB24, width, height, stride_);
  }
  ~PagePixels() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    if (data_ != nullptr) munmap(data_, size_);
  }
  PagePixels(const PagePixels&) = delete;
  PagePixels& operator=(const PagePixels&) = delete;

  // Null when the memory could not be had.
  cairo_surface_t* Surface() const { return surface_; }

 private:
  int stride_;
  size_t size_;
  unsigned char* data_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
};

class Drawing : public PageDrawing {
 public:
  std::unique_ptr<PageFonts> LoadFonts(std::string& error) override { return CairoFonts::Load(error); }

  std::unique_ptr<PdfWriter> PdfFile(const std::string& path, const Paper& paper, PageFonts& fonts,
                                     int& error, OutputCheck* check) override {
    OutputFile file;
    error = file.Open(path, check);
    if (error != 0) return nullptr;
    return std::make_unique<CairoPdfWriter>(paper, Cairo(fonts), PdfOutput(std::move(file)));
  }

  std::unique_ptr<PdfWriter> PdfStream(ByteTaker out, const Paper& paper, PageFonts& fonts) override {
    return std::make_unique<CairoPdfWriter>(paper, Cairo(fonts), PdfOutput(std::move(out)));
  }

  int PngFile(const std::string& path, const Paper& paper, int dotsPerInch, const PngColours& colours,
              PageFonts& fonts, const std::function<void(PageCanvas&)>& draw, OutputCheck* check) override {
    const double scale = dotsPerInch / kPointsPerInch;
    const PagePixels pixels(static_cast<int>(std::lround(paper.widthPt * scale)),
                            static_cast<int>(std::lround(paper.heightPt * scale)));
    cairo_surface_t* surface = pixels.Surface();
    if (surface == nullptr) return kOutOfMemory;
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
      CairoCanvas canvas(cr, Cairo(fonts));
      draw(canvas);
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    std::string bytes;
    if (status == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(surface);
      try {
        bytes = PalettePng(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                           cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                           colours, dotsPerInch);
      } catch (const std::bad_alloc&) {
        return kOutOfMemory;
      }
    }
    if (status != CAIRO_STATUS_SUCCESS) return CairoFailure(status);
    OutputFile file;
    if (const int code = file.Open(path, check); code != 0) return code;
    return file.Commit(file.Write(bytes.data(), bytes.size()));
  }
};

}  // namespace

PageDrawing& CairoDrawing() {
  static Drawing drawing;
  return drawing;
}

}  // namespace tagmora
