#pragma once
// The fonts printed pages are drawn with: the URW base 35 faces that carry the metrics of a PCL
// printer's typefaces (Nimbus Mono PS for Courier, Nimbus Roman for Times, Nimbus Sans for the
// Helvetica and Univers class), found through fontconfig.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace tagmora {

enum class PageTypeface : uint8_t { Mono, Serif, Sans };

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
  // Finds and opens the faces. Returns nullptr when one is missing, with `error` saying which
  // and naming the package that has them.
  static std::unique_ptr<PageFonts> Load(std::string& error);
  ~PageFonts();
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;

  const GlyphInfo& Glyph(const PageFace& face, char32_t ch);

  // The faces as the page documents draw with them (platform/ only).
  struct Faces;
  Faces& Opened() { return *faces_; }

 private:
  PageFonts();
  std::unique_ptr<Faces> faces_;
};

}  // namespace tagmora
