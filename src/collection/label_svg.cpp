#include "collection/label_svg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dos/cp437.h"
#include "proof/label_layout.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"

namespace tagmora {
namespace {

constexpr double kInsetPt = 6;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

// The class the page's style gives the family of (the page fonts' first, then what a browser
// without them has of the same kind).
const char* FamilyClass(PclTypeface typeface) {
  switch (typeface) {
    case PclTypeface::Courier: return "c";
    case PclTypeface::Times: return "t";
    case PclTypeface::Sans: break;
  }
  return "s";
}

// The attributes of a run's font, which the runs of one font in a row share.
std::string FontAttributes(const PclFont& font) {
  std::string attributes =
      std::string("class=\"") + FamilyClass(font.typeface) + "\" font-size=\"" + Number(font.sizePt) + "\"";
  if (font.bold) attributes += " font-weight=\"bold\"";
  if (font.italic) attributes += " font-style=\"italic\"";
  return attributes;
}

// A run without its blanks at either end, which SVG does not draw (nor always keep); none when it
// is all blanks.
std::vector<PclGlyph> Inked(const TextRun& run) {
  const auto blank = [](const PclGlyph& glyph) { return glyph.ch == U' '; };
  auto first = std::find_if_not(run.glyphs.begin(), run.glyphs.end(), blank);
  auto last = std::find_if_not(run.glyphs.rbegin(), run.glyphs.rend(), blank).base();
  return first < last ? std::vector<PclGlyph>(first, last) : std::vector<PclGlyph>();
}

std::string RunSvg(const TextRun& run) {
  const std::vector<PclGlyph> glyphs = Inked(run);
  if (glyphs.empty()) return "";
  std::string text;
  for (const PclGlyph& glyph : glyphs) AppendUtf8(text, glyph.ch);
  std::string svg = "<text y=\"" + Number(run.baseline) + "\"";
  const bool evenlySpaced =
      run.font.typeface == PclTypeface::Courier &&
      std::none_of(glyphs.begin(), glyphs.end(), [](const PclGlyph& g) { return g.ch == U' '; });
  if (evenlySpaced) {
    // A fixed pitch without blanks: the run's width holds every character to it.
    const double pitch = glyphs.size() > 1 ? (glyphs.back().x - glyphs.front().x) / double(glyphs.size() - 1)
                                           : run.end - glyphs.front().x;
    svg += " x=\"" + Number(glyphs.front().x) + "\" textLength=\"" + Number(pitch * double(glyphs.size())) +
           "\"";
  } else {
    svg += " x=\"";
    for (const PclGlyph& glyph : glyphs) svg += (&glyph == glyphs.data() ? "" : " ") + Number(glyph.x);
    svg += "\"";
  }
  return svg + ">" + EscapedMarkup(text) + "</text>";
}

}  // namespace

std::string EscapedMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string LabelSvg(const LabelLines& label, const LabelStock& stock, PageFonts& fonts) {
  PageFontMetrics metrics(fonts);
  const PclPage page = LayOutLabel(label, metrics);
  bool hasInk = false;
  const InkBox ink = InkOfLines(LinesOf(page, fonts), hasInk);
  const double width = stock.width * kPointsPerInch, height = stock.height * kPointsPerInch;
  double scale = 1;
  if (hasInk) {
    scale = std::min({1.0, (width - 2 * kInsetPt) / std::max(ink.right - ink.left, 1.0),
                      (height - 2 * kInsetPt) / std::max(ink.bottom - ink.top, 1.0)});
  }
  const double left = hasInk ? ink.left : 0, top = hasInk ? ink.top : 0;
  std::string svg = "<svg class=\"label\" xml:space=\"preserve\" viewBox=\"0 0 " + Number(width) + " " +
                    Number(height) + "\" width=\"" + Number(width * 4 / 3) + "\" height=\"" +
                    Number(height * 4 / 3) + "\" role=\"img\"><rect x=\"0.5\" y=\"0.5\" width=\"" +
                    Number(width - 1) + "\" height=\"" + Number(height - 1) +
                    "\" rx=\"6\" fill=\"#fff\" stroke=\"#999\"/><g transform=\"translate(" +
                    Number(kInsetPt - scale * left) + " " + Number(kInsetPt - scale * top) + ") scale(" +
                    Number(scale) + ")\">";
  std::string font;  // of the group of runs open
  for (const TextRun& run : page.runs) {
    const std::string text = RunSvg(run);
    if (text.empty()) continue;
    if (const std::string attributes = FontAttributes(run.font); attributes != font) {
      svg += (font.empty() ? "<g " : "</g><g ") + attributes + ">";
      font = attributes;
    }
    svg += text;
  }
  return svg + (font.empty() ? "" : "</g>") + "</g></svg>";
}

}  // namespace tagmora
