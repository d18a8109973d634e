#include "proof/page_painter.h"

#include <algorithm>
#include <cmath>

namespace tagmora {

namespace {

constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kOffLabel{0.85, 0.0, 0.0};
constexpr Rgb kOutline{0.78, 0.78, 0.78};
constexpr Rgb kPaper{1, 1, 1};
constexpr double kOutlineWidthPt = 0.75;

struct Ink {
  double left, top, right, bottom;
};

Ink InkOf(const TextRun& run, const PclGlyph& glyph, const GlyphInfo& info) {
  const double size = run.font.sizePt;
  const double left = glyph.x + info.inkX * size;
  const double top = run.baseline + info.inkY * size;
  return {left, top, left + info.inkWidth * size, top + info.inkHeight * size};
}

// True when the ink is not wholly inside one label, or lies on a further sheet.
bool Outside(const PclPage& page, const Ink& ink, const std::vector<LabelRect>& labels) {
  if (page.continuesPrevious) return true;
  return std::none_of(labels.begin(), labels.end(), [&](const LabelRect& label) {
    return label.Holds(ink.left, ink.top, ink.right, ink.bottom);
  });
}

}  // namespace

PngColours PagePainter::ProofColours() {
  return {kPaper, kInk, kOffLabel, kOutline};
}

PageFace FaceOf(const PclFont& font) {
  PageTypeface typeface = PageTypeface::Mono;
  if (font.typeface == PclTypeface::Times) typeface = PageTypeface::Serif;
  if (font.typeface == PclTypeface::Sans) typeface = PageTypeface::Sans;
  return PageFace{typeface, font.bold, font.italic};
}

void PagePainter::DrawPrint(PageCanvas& canvas, const PclPage& page) {
  DrawText(canvas, page, nullptr);
}

void PagePainter::DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels) {
  canvas.Paint(kPaper);
  for (const LabelRect& label : labels)
    canvas.StrokeRectangle(label.x, label.y, label.width, label.height, kOutlineWidthPt, kOutline);
  DrawText(canvas, page, &labels);
}

void PagePainter::DrawText(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>* labels) {
  std::vector<PlacedGlyph> pending;
  for (const TextRun& run : page.runs) {
    const PageFace face = FaceOf(run.font);
    Rgb colour = kInk;
    for (const PclGlyph& glyph : run.glyphs) {
      const GlyphInfo& info = fonts_.Glyph(face, glyph.ch);
      if (info.inkWidth <= 0) continue;  // a blank: nothing to draw
      const Rgb wanted =
          labels != nullptr && Outside(page, InkOf(run, glyph, info), *labels) ? kOffLabel : kInk;
      if (!(wanted == colour)) {
        canvas.ShowGlyphs(face, run.font.sizePt, colour, pending);
        pending.clear();
        colour = wanted;
      }
      pending.push_back(PlacedGlyph{info.index, glyph.x, run.baseline});
    }
    canvas.ShowGlyphs(face, run.font.sizePt, colour, pending);
    pending.clear();
  }
}

bool PagePainter::HasInk(const PclPage& page) {
  return std::any_of(page.runs.begin(), page.runs.end(), [&](const TextRun& run) {
    const PageFace face = FaceOf(run.font);
    return std::any_of(run.glyphs.begin(), run.glyphs.end(),
                       [&](const PclGlyph& glyph) { return fonts_.Glyph(face, glyph.ch).inkWidth > 0; });
  });
}

LineCount PagePainter::CountLines(const PclPage& page, const std::vector<LabelRect>& labels) {
  LineCount count;
  bool lineHasInk = false;
  bool lineOutside = false;
  auto endLine = [&] {
    if (lineHasInk) ++count.lines;
    if (lineHasInk && lineOutside) ++count.outside;
    lineHasInk = lineOutside = false;
  };
  const TextRun* previous = nullptr;
  for (const TextRun& run : page.runs) {
    const bool continues = previous != nullptr && previous->baseline == run.baseline &&
                           std::abs(run.glyphs.front().x - previous->end) < 0.01;
    if (!continues) endLine();
    for (const PclGlyph& glyph : run.glyphs) {
      const GlyphInfo& info = fonts_.Glyph(FaceOf(run.font), glyph.ch);
      if (info.inkWidth <= 0) continue;
      lineHasInk = true;
      lineOutside = lineOutside || Outside(page, InkOf(run, glyph, info), labels);
    }
    previous = &run;
  }
  endLine();
  return count;
}

}  // namespace tagmora
