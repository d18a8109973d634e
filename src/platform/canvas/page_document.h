#pragma once
// Documents of pages the size of their paper: a PDF of any number of pages, or one page as a PNG
// image. The caller draws each page on a canvas whose units are points from the sheet's top-left
// corner. A file goes where output_file.h says: through the user's own links, beside the file
// it replaces and renamed over it only when complete (so an earlier file survives any failure
// whole, with its mode), or straight into a FIFO or device.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/page_fonts.h"
#include "platform/paper.h"

namespace tagmora {

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PlacedGlyph {
  unsigned long index;  // GlyphInfo::index
  double x, y;          // the glyph's origin on its baseline
};

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  virtual void Paint(const Rgb& colour) = 0;
  virtual void StrokeRectangle(double x, double y, double width, double height, double lineWidth,
                               const Rgb& colour) = 0;
  virtual void ShowGlyphs(const PageFace& face, double sizePt, const Rgb& colour,
                          const std::vector<PlacedGlyph>& glyphs) = 0;
};

// A PDF drawn page by page. Each page goes out to the document's file or string as soon as it is
// drawn; only what the pages share (the font subsets) waits for the end, so the memory used does
// not grow with the number of pages.
class PdfWriter {
 public:
  // Into the file at `path` (output_file.h), complete after Commit. Null, with `error` set to
  // the DOS error code (see WritePdfDocument), when it cannot be opened.
  // Its pages are the size of `paper`.
  [[nodiscard]] static std::unique_ptr<PdfWriter> ToFile(const std::string& path, const Paper& paper,
                                                         PageFonts& fonts, int& error);
  // Into `out`, complete after Commit.
  static std::unique_ptr<PdfWriter> ToMemory(std::string& out, const Paper& paper, PageFonts& fonts);
  // A document never committed leaves no file behind.
  virtual ~PdfWriter() = default;

  virtual void AddPage(const std::function<void(PageCanvas&)>& draw) = 0;
  virtual size_t PageCount() const = 0;
  // Ends the document and, for a file, puts it in its place. 0 or a DOS error code; after a
  // failure a regular file at the path is what it was.
  [[nodiscard]] virtual int Commit() = 0;
};

// Each returns 0 or the DOS error code of the failure: 3 no such folder, 5 access denied,
// 8 out of memory, 101 the write failed, 160 a FIFO or device that is not ready.
[[nodiscard]] int WritePdfDocument(const std::string& path, const Paper& paper, size_t pageCount,
                                   PageFonts& fonts,
                                   const std::function<void(size_t page, PageCanvas&)>& draw);
[[nodiscard]] int WritePngPage(const std::string& path, const Paper& paper, int dotsPerInch, PageFonts& fonts,
                               const std::function<void(PageCanvas&)>& draw);

}  // namespace tagmora
