#include "print/page_painter.h"

#include <algorithm>
#include <cmath>

namespace tagmora {

namespace {

struct Colour {
  double r, g, b;
  bool operator==(const Colour&) const = default;
};
constexpr Colour kInk{0, 0, 0};
constexpr Colour kOffLabel{0.85, 0.0, 0.0};
constexpr Colour kOutline{0.78, 0.78, 0.78};

void UseFontOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

PagePainter::Ink PagePainter::InkOf(const TextRun& run, const PclGlyph& glyph, const GlyphInfo& info) const {
  const double size = run.font.sizePt;
  const double left = glyph.x + info.inkX * size;
  const double top = run.baseline + info.inkY * size;
  return {left, top, left + info.inkWidth * size, top + info.inkHeight * size};
}

bool PagePainter::Outside(const PclPage& page, const Ink& ink, const std::vector<LabelRect>& labels) const {
  if (page.continuesPrevious) return true;
  return std::none_of(labels.begin(), labels.end(), [&](const LabelRect& label) {
    return label.Holds(ink.left, ink.top, ink.right, ink.bottom);
  });
}

void PagePainter::DrawPrint(cairo_t* cr, const PclPage& page) {
  DrawText(cr, page, nullptr);
}

void PagePainter::DrawProof(cairo_t* cr, const PclPage& page, const std::vector<LabelRect>& labels) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, kOutline.r, kOutline.g, kOutline.b);
  cairo_set_line_width(cr, 0.75);
  for (const LabelRect& label : labels) cairo_rectangle(cr, label.x, label.y, label.width, label.height);
  cairo_stroke(cr);
  cairo_restore(cr);
  DrawText(cr, page, &labels);
}

void PagePainter::DrawText(cairo_t* cr, const PclPage& page, const std::vector<LabelRect>* labels) {
  cairo_save(cr);
  UseFontOptions(cr);
  std::vector<cairo_glyph_t> pending;
  Colour pendingColour = kInk;
  auto flush = [&] {
    if (pending.empty()) return;
    cairo_set_source_rgb(cr, pendingColour.r, pendingColour.g, pendingColour.b);
    cairo_show_glyphs(cr, pending.data(), static_cast<int>(pending.size()));
    pending.clear();
  };
  for (const TextRun& run : page.runs) {
    flush();
    cairo_set_font_face(cr, fonts_.Face(run.font));
    cairo_set_font_size(cr, run.font.sizePt);
    for (const PclGlyph& glyph : run.glyphs) {
      const GlyphInfo& info = fonts_.Glyph(run.font, glyph.ch);
      if (info.inkWidth <= 0) continue;  // a blank: nothing to draw
      Colour colour = kInk;
      if (labels != nullptr && Outside(page, InkOf(run, glyph, info), *labels)) colour = kOffLabel;
      if (!(colour == pendingColour)) {
        flush();
        pendingColour = colour;
      }
      pending.push_back(cairo_glyph_t{info.index, glyph.x, run.baseline});
    }
  }
  flush();
  cairo_restore(cr);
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
      const GlyphInfo& info = fonts_.Glyph(run.font, glyph.ch);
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
