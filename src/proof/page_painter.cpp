#include "proof/page_painter.h"

#include <algorithm>

namespace tagmora {

namespace {

constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kOffLabel{0.85, 0.0, 0.0};
constexpr Rgb kOutline{0.78, 0.78, 0.78};
constexpr Rgb kPaper{1, 1, 1};
constexpr double kOutlineWidthPt = 0.75;
constexpr double kNoteSizePt = 8;
// The note's baseline and left end: a quarter inch in, above the highest stock's first labels.
constexpr double kNoteLeftPt = 0.25 * kPointsPerInch;
constexpr double kNoteBaselinePt = 0.3 * kPointsPerInch;

// The characters of UTF-8 text; a broken sequence is left out.
std::u32string Characters(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) ch = (ch << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    out.push_back(ch);
    i += length;
  }
  return out;
}

}  // namespace

PngColours PagePainter::ProofColours() {
  return {kPaper, kInk, kOffLabel, kOutline};
}

void PagePainter::DrawPrint(PageCanvas& canvas, const PclPage& page) {
  DrawText(canvas, page, nullptr);
}

void PagePainter::DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels,
                            const std::vector<bool>& runOutside, std::string_view note) {
  canvas.Paint(kPaper);
  for (const LabelRect& label : labels)
    canvas.StrokeRectangle(label.x, label.y, label.width, label.height, kOutlineWidthPt, kOutline);
  DrawText(canvas, page, &runOutside);
  DrawNote(canvas, note);
}

void PagePainter::DrawText(PageCanvas& canvas, const PclPage& page, const std::vector<bool>* runOutside) {
  std::vector<PlacedGlyph> glyphs;
  for (size_t i = 0; i < page.runs.size(); ++i) {
    const TextRun& run = page.runs[i];
    const PageFace face = FaceOf(run.font);
    for (const PclGlyph& glyph : run.glyphs) {
      const GlyphInfo& info = fonts_.Glyph(face, glyph.ch);
      if (info.inkWidth > 0) glyphs.push_back(PlacedGlyph{info.index, glyph.x, run.baseline});
    }
    const bool red = runOutside != nullptr && i < runOutside->size() && (*runOutside)[i];
    canvas.ShowGlyphs(face, run.font.sizePt, red ? kOffLabel : kInk, glyphs);
    glyphs.clear();
  }
}

void PagePainter::DrawNote(PageCanvas& canvas, std::string_view note) {
  const PageFace face{PageTypeface::Sans, false, false};
  std::vector<PlacedGlyph> glyphs;
  double x = kNoteLeftPt;
  for (const char32_t ch : Characters(note)) {
    const GlyphInfo& info = fonts_.Glyph(face, ch);
    glyphs.push_back(PlacedGlyph{info.index, x, kNoteBaselinePt});
    x += info.advance * kNoteSizePt;
  }
  if (!glyphs.empty()) canvas.ShowGlyphs(face, kNoteSizePt, kInk, glyphs);
}

bool PagePainter::HasInk(const PclPage& page) {
  return std::any_of(page.runs.begin(), page.runs.end(), [&](const TextRun& run) {
    const PageFace face = FaceOf(run.font);
    return std::any_of(run.glyphs.begin(), run.glyphs.end(),
                       [&](const PclGlyph& glyph) { return fonts_.Glyph(face, glyph.ch).inkWidth > 0; });
  });
}

}  // namespace tagmora
