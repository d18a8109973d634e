#include "print/page_files.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace tagmora {

namespace {

namespace fs = std::filesystem;

constexpr int kNoSuchFolder = 3;
constexpr int kAccessDenied = 5;
constexpr int kWriteFailed = 101;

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

bool HasExtension(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string ProofPagePath(const std::string& path, int number) {
  if (number <= 1) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const size_t stem = hasDot ? dot : path.size();
  return path.substr(0, stem) + "-" + std::to_string(number) + path.substr(stem);
}

int WritePdf(const std::string& path, const std::vector<PclPage>& pages, PagePainter& painter) {
  return ReplaceFile(path, [&](std::ofstream& out) {
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToStream, &out, kLetterWidthPt, kLetterHeightPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tagmora");
    cairo_t* cr = cairo_create(surface);
    for (const PclPage& page : pages) {
      painter.DrawPrint(cr, page);
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
  });
}

int WriteProofPng(const std::string& path, const PclPage& page, const std::vector<LabelRect>& labels,
                  PagePainter& painter) {
  const int width = static_cast<int>(8.5 * kProofDpi);
  const int height = static_cast<int>(11 * kProofDpi);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kProofDpi / kPointsPerInch, kProofDpi / kPointsPerInch);
  painter.DrawProof(cr, page, labels);
  cairo_destroy(cr);
  const int result = ReplaceFile(path, [&](std::ofstream& out) {
    return cairo_surface_write_to_png_stream(surface, WriteToStream, &out) == CAIRO_STATUS_SUCCESS;
  });
  cairo_surface_destroy(surface);
  return result;
}

}  // namespace tagmora
