#include "proof/label_layout.h"

#include <algorithm>

#include "model/sheet_layout.h"
#include "platform/dos/cp437.h"

namespace tagmora {

namespace {

constexpr double kHeaderLinePt = kRowInches * kPointsPerInch;         // 8/48 inch: a row of the sheet
constexpr double kNameLinePt = 5.0 / 48.0 * kPointsPerInch;           // 5/48 inch
constexpr double kSeparatorPitchPt = kColumnInches * kPointsPerInch;  // 10 characters an inch
constexpr double kNamePitchPt = kPointsPerInch / 20.0;                // 20 characters an inch

constexpr PclFont kTitleFont{PclTypeface::Sans, false, false, 10};
constexpr PclFont kCommentFont{PclTypeface::Times, false, false, 10};
// A fixed-pitch face is as large as its pitch makes it: 120 / pitch points.
constexpr PclFont kSeparatorFont{PclTypeface::Courier, false, false, 12};
constexpr PclFont kNameFont{PclTypeface::Courier, false, false, 6};
constexpr PclFont kFolderFont{PclTypeface::Courier, true, true, 6};

// How one line is printed: its font, the advance of each character in a fixed-pitch font (0 for
// a proportional one), and the row of the sheet it was placed by (-1: moved to by a line feed).
struct Pen {
  PclFont font;
  double pitch;
  double row;
};

// Appends `text` to the page as a printer prints it with `pen` from `x` on `baseline`: each byte
// as its code page 437 character (what the sheet's symbol set gives), the bytes a printer skips
// left out. Returns where the next character would start.
double Print(PclPage& page, const Pen& pen, double x, double baseline, const std::string& text,
             FontMetrics& metrics) {
  TextRun run{pen.font, baseline, {}, x, pen.row, pen.row >= 0 ? 0.0 : -1.0};
  for (const char byte : text) {
    const auto code = static_cast<uint8_t>(byte);
    if (code == 0x00 || code == 0x0E || code == 0x0F) continue;
    const char32_t ch = Cp437ToUnicode(code);
    run.glyphs.push_back(PclGlyph{ch, run.end});
    run.end += pen.pitch > 0 ? pen.pitch : metrics.Advance(pen.font, ch);
  }
  const double end = run.end;
  if (!run.glyphs.empty()) page.runs.push_back(std::move(run));
  return end;
}

}  // namespace

PclPage LayOutLabel(const LabelLines& label, FontMetrics& metrics) {
  PclPage page;
  int line = 0;
  Print(page, {kTitleFont, 0, 0}, 0, 0, label.title, metrics);
  if (label.hasComment) {
    ++line;
    Print(page, {kCommentFont, 0, 1}, 0, line * kHeaderLinePt, label.comment, metrics);
  }
  ++line;
  const double separatorBaseline = line * kHeaderLinePt;
  Print(page, {kSeparatorFont, kSeparatorPitchPt, static_cast<double>(line)}, 0, separatorBaseline,
        label.separator, metrics);
  double baseline = separatorBaseline;
  for (const std::vector<LabelLines::Name>& names : label.names) {
    baseline += kNameLinePt;
    double x = 0;
    for (const LabelLines::Name& name : names)
      x = Print(page, {name.directory ? kFolderFont : kNameFont, kNamePitchPt, -1}, x, baseline, name.cell,
                metrics);
  }
  return page;
}

InkBox InkOfLines(const std::vector<PageLine>& lines, bool& hasInk) {
  hasInk = false;
  InkBox ink{};
  for (const PageLine& line : lines) {
    if (!line.hasInk) continue;
    ink = !hasInk ? line.ink : Around(ink, line.ink);
    hasInk = true;
  }
  return ink;
}

LabelPlacement PlaceLabel(const LabelStock& stock, bool hasInk, const InkBox& ink) {
  const Insets& page = stock.unprinted;
  // The frame's margins: a page turned a quarter to the left to be read has its left edge at
  // the top of the label, its bottom edge at the label's left.
  const Insets frame = stock.turned ? Insets{page.left, page.top, page.right, page.bottom} : page;
  const double inkWidth = hasInk ? ink.right - ink.left : 0;
  const double inkHeight = hasInk ? ink.bottom - ink.top : 0;

  LabelPlacement out;
  const double across = stock.turned ? stock.paper->widthPt : stock.paper->heightPt;  // the frame's height
  out.frameHeight = across;
  double available = across - frame.top - frame.bottom;
  if (inkHeight > available) out.scale = available / inkHeight;
  if (stock.lengthFromLabel) {
    out.frameWidth = std::max(stock.turned ? stock.paper->heightPt : stock.paper->widthPt,
                              frame.left + inkWidth * out.scale + frame.right);
  } else {
    out.frameWidth = stock.turned ? stock.paper->heightPt : stock.paper->widthPt;
    available = out.frameWidth - frame.left - frame.right;
    if (inkWidth * out.scale > available) out.scale = available / inkWidth;
  }
  out.printable = {frame.left, frame.top, out.frameWidth - frame.left - frame.right,
                   out.frameHeight - frame.top - frame.bottom};
  const double s = out.scale;
  const double left = hasInk ? ink.left : 0;
  const double top = hasInk ? ink.top : 0;
  out.toFrame = {s, 0, 0, s, frame.left - s * left, frame.top - s * top};
  out.pageWidth = stock.turned ? out.frameHeight : out.frameWidth;
  out.pageHeight = stock.turned ? out.frameWidth : out.frameHeight;
  // Turned: the frame's (u, v) is the page's (v, pageHeight - u).
  const PageTransform& f = out.toFrame;
  out.toPage = stock.turned ? PageTransform{f.yx, -f.xx, f.yy, -f.xy, f.y0, out.pageHeight - f.x0} : f;
  return out;
}

InkBox OnFrame(const LabelPlacement& placement, const InkBox& box) {
  const PageTransform& f = placement.toFrame;
  return {f.X(box.left, box.top), f.Y(box.left, box.top), f.X(box.right, box.bottom),
          f.Y(box.right, box.bottom)};
}

}  // namespace tagmora
