#include "proof/page_painter.h"

#include <algorithm>

#include "platform/dos/cp437.h"
#include "proof/label_layout.h"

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
// The note's further lines: below the lowest label and the lowest ink of the page, one a line, in
// as many columns of six as they need (a sheet's twelve labels in two), each line drawn smaller
// where it would be wider than its column. Where fewer rows are left there, more columns; where
// the top margin, below the first line, takes them in fewer columns, there.
constexpr double kNoteAscentPt = 6;   // the 8-point face's tallest ink above its baseline
constexpr double kNoteDescentPt = 2;  // and below it
constexpr double kNoteClearPt = 6;    // between a line's ink and anything else
constexpr double kBelowLeadingPt = 10;
constexpr int kBelowRows = 6;
constexpr double kColumnGapPt = 8;

// Where a band of the note's lines lies: its first baseline, and how many rows it holds.
struct NoteBand {
  double firstBaseline = 0;
  int rows = 0;
};

// The rows of baselines from `first` to `last` at most, one a leading, kBelowRows at the most.
NoteBand BandOf(double first, double last) {
  if (last < first) return {first, 0};
  return {first, std::min(kBelowRows, static_cast<int>((last - first) / kBelowLeadingPt) + 1)};
}

int ColumnsFor(size_t lines, const NoteBand& band) {
  return static_cast<int>((lines + static_cast<size_t>(band.rows) - 1) / static_cast<size_t>(band.rows));
}

}  // namespace

PngColours PagePainter::ProofColours() {
  return {kPaper, kInk, kOffLabel, kOutline};
}

void PagePainter::DrawPrint(PageCanvas& canvas, const PclPage& page) {
  DrawText(canvas, page, nullptr);
}

void PagePainter::DrawProof(PageCanvas& canvas, const PclPage& page, const std::vector<LabelRect>& labels,
                            const std::vector<bool>& runOutside, std::string_view note, const Paper& paper) {
  const double pageHeightPt = paper.heightPt;
  canvas.Paint(kPaper);
  for (const LabelRect& label : labels)
    canvas.StrokeRectangle(label.x, label.y, label.width, label.height, kOutlineWidthPt, kOutline);
  DrawText(canvas, page, &runOutside);

  double top = pageHeightPt;
  double bottom = 0;
  double right = 0;
  for (const LabelRect& label : labels) {
    top = std::min(top, label.y);
    bottom = std::max(bottom, label.y + label.height);
    right = std::max(right, label.x + label.width);
  }
  bool inked = false;
  const InkBox ink = InkOfLines(LinesOf(page, fonts_), inked);
  if (inked) {
    top = std::min(top, ink.top);
    bottom = std::max(bottom, ink.bottom);
  }
  // The first line clear of the labels and the ink.
  const size_t firstEnd = std::min(note.find('\n'), note.size());
  const NoteRows first = DrawWrappedNote(canvas, note.substr(0, firstEnd), paper.widthPt - 2 * kNoteLeftPt,
                                         top - kNoteClearPt - kNoteDescentPt);
  if (firstEnd == note.size() || labels.empty()) return;

  std::vector<std::string_view> below;
  for (size_t at = firstEnd + 1; at <= note.size();) {
    const size_t end = std::min(note.find('\n', at), note.size());
    below.push_back(note.substr(at, end - at));
    at = end + 1;
  }
  const NoteBand under =
      BandOf(bottom + kNoteClearPt + kNoteAscentPt, pageHeightPt - kNoteClearPt - kNoteDescentPt);
  const NoteBand over = BandOf(first.firstBaseline + first.rows * kBelowLeadingPt, first.lowest);
  NoteBand band = under;
  if (over.rows > 0 && (under.rows == 0 || ColumnsFor(below.size(), over) < ColumnsFor(below.size(), under)))
    band = over;
  if (band.rows == 0) {
    // Ink down to the page's edge and up to the first line: the lines at the foot of the page.
    band = {pageHeightPt - kNoteClearPt - kNoteDescentPt, 1};
  }
  const int columns = ColumnsFor(below.size(), band);
  const double columnWidth = (right - kNoteLeftPt) / columns;
  for (size_t i = 0; i < below.size(); ++i) {
    const int row = static_cast<int>(i) % band.rows;
    const int column = static_cast<int>(i) / band.rows;
    DrawNote(canvas, below[i], kNoteLeftPt + column * columnWidth, band.firstBaseline + row * kBelowLeadingPt,
             columnWidth - kColumnGapPt);
  }
}

void PagePainter::DrawLabel(PageCanvas& canvas, const PclPage& label, const PageTransform& toPage) {
  canvas.Transform(toPage);
  DrawText(canvas, label, nullptr);
}

void PagePainter::DrawLabelProof(PageCanvas& canvas, const PclPage& label, const LabelRect& labelAt,
                                 const PageTransform& toFrame, const std::vector<bool>& runOutside,
                                 std::string_view note) {
  canvas.Paint(kPaper);
  canvas.StrokeRectangle(labelAt.x, labelAt.y, labelAt.width, labelAt.height, kOutlineWidthPt, kOutline);
  // The sheet is the label's outline with as wide a margin either side.
  DrawWrappedNote(canvas, note, labelAt.width + 2 * (labelAt.x - kNoteLeftPt),
                  labelAt.y - kNoteClearPt - kNoteDescentPt);
  canvas.Transform({1, 0, 0, 1, labelAt.x, labelAt.y});
  canvas.Transform(toFrame);
  DrawText(canvas, label, &runOutside);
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

void PagePainter::DrawNote(PageCanvas& canvas, std::string_view note, double left, double baseline,
                           double widest) {
  const PageFace face{PageTypeface::Sans, false, false};
  std::vector<PlacedGlyph> glyphs;
  double x = 0;
  for (size_t at = 0; at < note.size();) {
    const char32_t ch = NextCodePoint(note, at);
    const GlyphInfo& info = fonts_.Glyph(face, ch);
    glyphs.push_back(PlacedGlyph{info.index, x, baseline});
    x += info.advance;
  }
  if (glyphs.empty()) return;
  const double size = widest > 0 && x * kNoteSizePt > widest ? widest / x : kNoteSizePt;
  for (PlacedGlyph& glyph : glyphs) glyph.x = left + glyph.x * size;
  canvas.ShowGlyphs(face, size, kInk, glyphs);
}

PagePainter::NoteRows PagePainter::DrawWrappedNote(PageCanvas& canvas, std::string_view line, double widest,
                                                   double lowest) {
  double baseline = kNoteBaselinePt;
  std::vector<std::string_view> rows = Wrapped(line, widest, kBelowRows);
  const auto rowsFrom = [&](double from) { return std::max(1, BandOf(from, lowest).rows); };
  if (static_cast<int>(rows.size()) > rowsFrom(baseline)) {
    // From higher up the margin, as high as a line's ink may start.
    const double higher = lowest - static_cast<double>(rows.size() - 1) * kBelowLeadingPt;
    baseline = std::min(kNoteBaselinePt, std::max(kNoteClearPt + kNoteAscentPt, higher));
    if (static_cast<int>(rows.size()) > rowsFrom(baseline)) rows = Wrapped(line, widest, rowsFrom(baseline));
  }
  for (size_t i = 0; i < rows.size(); ++i)
    DrawNote(canvas, rows[i], kNoteLeftPt, baseline + static_cast<double>(i) * kBelowLeadingPt, widest);
  return {baseline, static_cast<int>(rows.size()), lowest};
}

double PagePainter::NoteWidth(std::string_view note) {
  const PageFace face{PageTypeface::Sans, false, false};
  double width = 0;
  for (size_t at = 0; at < note.size();) width += fonts_.Glyph(face, NextCodePoint(note, at)).advance;
  return width * kNoteSizePt;
}

std::vector<std::string_view> PagePainter::Wrapped(std::string_view note, double widest, int most) {
  std::vector<std::string_view> lines;
  while (NoteWidth(note) > widest && static_cast<int>(lines.size()) + 1 < most) {
    // The longest run of words that fits, else the first word alone.
    size_t cut = note.find(' ');
    if (cut == std::string_view::npos) break;
    for (size_t next = note.find(' ', cut + 1);
         next != std::string_view::npos && NoteWidth(note.substr(0, next)) <= widest;
         next = note.find(' ', next + 1))
      cut = next;
    lines.push_back(note.substr(0, cut));
    const size_t rest = note.find_first_not_of(' ', cut);
    note = rest == std::string_view::npos ? std::string_view() : note.substr(rest);
  }
  if (!note.empty() || lines.empty()) lines.push_back(note);
  return lines;
}

bool PagePainter::HasInk(const PclPage& page) {
  return std::any_of(page.runs.begin(), page.runs.end(), [&](const TextRun& run) {
    const PageFace face = FaceOf(run.font);
    return std::any_of(run.glyphs.begin(), run.glyphs.end(),
                       [&](const PclGlyph& glyph) { return fonts_.Glyph(face, glyph.ch).inkWidth > 0; });
  });
}

}  // namespace tagmora
