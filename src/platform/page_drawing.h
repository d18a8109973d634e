#pragma once
// Drawing printed pages: the page fonts, and documents of pages the size of their paper (a PDF of
// any number of pages, or one page as a PNG image). Cairo and fontconfig do the work in a module
// of the program (platform/canvas/), loaded only by a run that draws (modules.h); what the
// program sees of it is this interface.
//
// The caller draws each page on a canvas whose units are points from the sheet's top-left
// corner. A file goes where output_file.h says: through the user's own links, beside the file it
// replaces and renamed over it only when complete (so an earlier file survives any failure whole,
// with its mode), or straight into a FIFO or device; it is written in pieces of 64 KiB. A file's
// `check` (null: none) is asked about it as output_check.h says; a refusal is kAccessDenied.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/output_check.h"
#include "platform/paper.h"

namespace tagmora {

enum class PageTypeface : uint8_t { Mono, Serif, Sans };

// The URW base 35 faces that carry the metrics of a PCL printer's typefaces: Nimbus Mono PS for
// Courier, Nimbus Roman for Times, Nimbus Sans for the Helvetica and Univers class.
struct PageFace {
  PageTypeface typeface = PageTypeface::Mono;
  bool bold = false;
  bool italic = false;
};

// What a face knows of one character, per point of em size.
struct GlyphInfo {
  unsigned long index = 0;  // the glyph in its face
  double advance = 0;
  // Ink box relative to the glyph's origin on the baseline (y grows downwards); width 0 for a
  // blank or a character the face does not have.
  double inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
};

class PageFonts {
 public:
  virtual ~PageFonts() = default;
  virtual const GlyphInfo& Glyph(const PageFace& face, char32_t ch) = 0;
};

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PlacedGlyph {
  unsigned long index;  // GlyphInfo::index
  double x, y;          // the glyph's origin on its baseline
};

// An affine map of drawing units onto the page, as x' = xx x + xy y + x0, y' = yx x + yy y + y0.
struct PageTransform {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  double X(double x, double y) const { return xx * x + xy * y + x0; }
  double Y(double x, double y) const { return yx * x + yy * y + y0; }
};

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  // What is drawn from now on goes through `transform` first (after any transform set before).
  virtual void Transform(const PageTransform& transform) = 0;
  virtual void Paint(const Rgb& colour) = 0;
  virtual void StrokeRectangle(double x, double y, double width, double height, double lineWidth,
                               const Rgb& colour) = 0;
  virtual void ShowGlyphs(const PageFace& face, double sizePt, const Rgb& colour,
                          const std::vector<PlacedGlyph>& glyphs) = 0;
};

// A PDF drawn page by page. Each page goes out as soon as it is drawn; only what the pages share
// (the font subsets) waits for the end, so the memory used does not grow with the number of pages.
// A document never committed leaves no file behind.
class PdfWriter {
 public:
  virtual ~PdfWriter() = default;
  virtual void AddPage(const std::function<void(PageCanvas&)>& draw) = 0;
  // A page of its own size, `widthPt` x `heightPt`; the pages after it are the document's size again.
  virtual void AddPage(double widthPt, double heightPt, const std::function<void(PageCanvas&)>& draw) = 0;
  virtual size_t PageCount() const = 0;
  // Ends the document and, for a file, puts it in its place. 0 or a DOS error code; after a
  // failure a regular file at the path is what it was.
  [[nodiscard]] virtual int Commit() = 0;
};

// The colours a PNG page is drawn in: its paper first, then each ink. The image is written with a
// palette of these and of the blends of each ink with the paper that smoothing its edges makes.
using PngColours = std::vector<Rgb>;

// The drawing module's entry. Its writers draw only with fonts it loaded itself. The DOS error
// codes its files fail with: kPathNotFound (no such folder), kAccessDenied, kOutOfMemory,
// kDiskWriteError (the write failed), kDeviceNotReady (a FIFO or device that is not ready).
class PageDrawing {
 public:
  virtual ~PageDrawing() = default;

  // Finds and opens the faces. Null when one is missing, with `error` saying which and naming
  // the package that has them.
  [[nodiscard]] virtual std::unique_ptr<PageFonts> LoadFonts(std::string& error) = 0;
  // A PDF into the file at `path`, complete after Commit, its pages the size of `paper`. Null,
  // with `error` set, when the file cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<PdfWriter> PdfFile(const std::string& path, const Paper& paper,
                                                           PageFonts& fonts, int& error,
                                                           OutputCheck* check) = 0;
  // A PDF handed to `out` as it is made, in pieces of up to 64 KiB.
  [[nodiscard]] virtual std::unique_ptr<PdfWriter> PdfStream(ByteTaker out, const Paper& paper,
                                                             PageFonts& fonts) = 0;
  // One page drawn at `dotsPerInch` in `colours` into the PNG file at `path`: 0 or the error.
  [[nodiscard]] virtual int PngFile(const std::string& path, const Paper& paper, int dotsPerInch,
                                    const PngColours& colours, PageFonts& fonts,
                                    const std::function<void(PageCanvas&)>& draw, OutputCheck* check) = 0;
};

}  // namespace tagmora
