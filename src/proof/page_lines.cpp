#include "proof/page_lines.h"

#include <algorithm>
#include <cmath>

namespace tagmora {

PageFace FaceOf(const PclFont& font) {
  PageTypeface typeface = PageTypeface::Mono;
  if (font.typeface == PclTypeface::Times) typeface = PageTypeface::Serif;
  if (font.typeface == PclTypeface::Sans) typeface = PageTypeface::Sans;
  return PageFace{typeface, font.bold, font.italic};
}

InkBox Around(const InkBox& a, const InkBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::vector<PageLine> LinesOf(const PclPage& page, PageFonts& fonts) {
  std::vector<PageLine> lines;
  lines.reserve(page.runs.size());
  const TextRun* previous = nullptr;
  for (size_t i = 0; i < page.runs.size(); ++i) {
    const TextRun& run = page.runs[i];
    const bool continues = previous != nullptr && previous->baseline == run.baseline &&
                           std::abs(run.glyphs.front().x - previous->end) < 0.01;
    if (!continues) {
      lines.push_back(
          PageLine{i, i, run.glyphs.front().x, run.baseline, run.row, run.column, false, false, {}});
    }
    PageLine& line = lines.back();
    line.endRun = i + 1;
    line.clipped = line.clipped || run.clipped;
    const PageFace face = FaceOf(run.font);
    const double size = run.font.sizePt;
    for (const PclGlyph& glyph : run.glyphs) {
      const GlyphInfo& info = fonts.Glyph(face, glyph.ch);
      if (info.inkWidth <= 0) continue;
      const double left = glyph.x + info.inkX * size;
      const double top = run.baseline + info.inkY * size;
      const InkBox box{left, top, left + info.inkWidth * size, top + info.inkHeight * size};
      line.ink = !line.hasInk ? box : Around(line.ink, box);
      line.hasInk = true;
    }
    previous = &run;
  }
  return lines;
}

}  // namespace tagmora
