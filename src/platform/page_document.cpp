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
#include <vector>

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

// A new temporary file beside `path`. Where the file system allows, it has no name until it is
// complete, so a run that crashes leaves nothing behind; otherwise its name is fresh and it is
// opened exclusively without following links, so a link planted in a shared folder never
// redirects the write.
struct TemporaryFile {
  std::string name;  // empty while the file has none
  int fd = -1;
};

fs::path FolderOf(const std::string& path) {
  const fs::path target(path);
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A fresh name beside `path` for the file made by `make(name)`, which returns an fd or -1 with
// errno set. 0 or the DOS error code.
int NameBeside(const std::string& path, TemporaryFile& out,
               const std::function<int(const std::string&)>& make) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = (FolderOf(path) / ("." + fs::path(path).filename().string() + "." +
                                                std::to_string(random()) + ".tmp"))
                                 .string();
    const int fd = make(name);
    if (fd >= 0) {
      out.name = name;
      if (out.fd < 0) out.fd = fd;
      return 0;
    }
    if (errno != EEXIST) return ErrorCode(errno);
  }
  return kAccessDenied;
}

int CreateNamed(const std::string& path, TemporaryFile& out) {
  return NameBeside(path, out, [](const std::string& name) {
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
}

int CreateTemporaryBeside(const std::string& path, TemporaryFile& out) {
  // The name is given through /proc when the file is complete.
  if (access("/proc/self/fd", X_OK) != 0) return CreateNamed(path, out);
  out.fd = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (out.fd >= 0) return 0;
  // The file system (or the kernel) cannot make a file without a name.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return CreateNamed(path, out);
  return ErrorCode(errno);
}

// 0 or the errno of the failed write.
int WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n > 0)
      written += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      return errno;
  }
  return 0;
}

// Gives a file without a name a fresh one beside `path`, a link to it. 0 or the errno of the
// failure.
int GiveName(TemporaryFile& file, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  const int code = NameBeside(path, file, [&](const std::string& name) {
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? file.fd : -1;
  });
  return code == 0 ? 0 : errno;
}

// Closes the temporary file and, when all went well (`error` 0), renames it over `path`;
// otherwise removes it. 0 or the DOS error code.
int CloseAndRename(TemporaryFile& file, const std::string& path, int error) {
  if (error == 0 && file.name.empty()) error = GiveName(file, path);
  if (close(file.fd) != 0 && error == 0) error = errno;
  file.fd = -1;
  if (error == 0 && rename(file.name.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0 && !file.name.empty()) unlink(file.name.c_str());
  return error == 0 ? 0 : ErrorCode(error);
}

// A temporary file given up: closed, and its name, if it has one, removed.
void Discard(TemporaryFile& file) {
  if (file.fd < 0) return;
  close(file.fd);
  file.fd = -1;
  if (!file.name.empty()) unlink(file.name.c_str());
}

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`.
int ReplaceFile(const std::string& path, const std::string& bytes) {
  TemporaryFile file;
  if (const int code = CreateTemporaryBeside(path, file); code != 0) return code;
  return CloseAndRename(
      file, path, WriteAll(file.fd, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

class CairoPdfWriter : public PdfWriter {
 public:
  // Into the temporary file `file` for `path`, or, when `memory` is given, into it.
  CairoPdfWriter(PageFonts& fonts, TemporaryFile file, std::string path, std::string* memory)
      : fonts_(fonts), file_(std::move(file)), path_(std::move(path)), memory_(memory) {
    surface_ = cairo_pdf_surface_create_for_stream(Deliver, this, kSheetWidthPt, kSheetHeightPt);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Tagmora");
    cr_ = cairo_create(surface_);
  }
  ~CairoPdfWriter() override {
    if (cr_ != nullptr) Close();
    Discard(file_);
  }

  void AddPage(const std::function<void(PageCanvas&)>& draw) override {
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
    const bool drawn = Close();
    const int writeError = writeErrno_ != 0 ? writeErrno_ : (drawn ? 0 : EIO);
    if (memory_ != nullptr) return writeError == 0 ? 0 : kDiskWriteError;
    return CloseAndRename(file_, path_, writeError);
  }

 private:
  static cairo_status_t Deliver(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<CairoPdfWriter*>(closure);
    if (self->memory_ != nullptr) {
      self->memory_->append(reinterpret_cast<const char*>(data), length);
      return CAIRO_STATUS_SUCCESS;
    }
    if (self->writeErrno_ == 0) self->writeErrno_ = WriteAll(self->file_.fd, data, length);
    return self->writeErrno_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
  // Ends the document; true when Cairo drew it all.
  bool Close() {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return ok;
  }

  PageFonts& fonts_;
  TemporaryFile file_;
  std::string path_;
  std::string* memory_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  size_t pages_ = 0;
  int writeErrno_ = 0;
};

}  // namespace

std::unique_ptr<PdfWriter> PdfWriter::ToFile(const std::string& path, PageFonts& fonts, int& error) {
  TemporaryFile file;
  error = CreateTemporaryBeside(path, file);
  if (error != 0) return nullptr;
  return std::make_unique<CairoPdfWriter>(fonts, std::move(file), path, nullptr);
}

std::unique_ptr<PdfWriter> PdfWriter::ToMemory(std::string& out, PageFonts& fonts) {
  return std::make_unique<CairoPdfWriter>(fonts, TemporaryFile{}, "", &out);
}

int WritePdfDocument(const std::string& path, size_t pageCount, PageFonts& fonts,
                     const std::function<void(size_t page, PageCanvas&)>& draw) {
  int error = 0;
  std::unique_ptr<PdfWriter> writer = PdfWriter::ToFile(path, fonts, error);
  if (!writer) return error;
  for (size_t page = 0; page < pageCount; ++page)
    writer->AddPage([&](PageCanvas& canvas) { draw(page, canvas); });
  return writer->Commit();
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
