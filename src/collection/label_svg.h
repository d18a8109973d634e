#pragma once
// A label as the sheet prints it, as SVG: the lines laid out as the PDF lays them out
// (LayOutLabel: the sheet's faces, sizes, pitches and line spacing, the URW fonts' advances), its
// ink at the label's top-left inside a small margin (smaller only when it must be), in a frame of
// the sheet label's size. Every character is text, escaped. Its runs name their family by a class
// (c Courier, t Times, s sans), which the page's style gives the page fonts' families.
#include <string>

#include "platform/page_drawing.h"
#include "platform/printer_sink.h"
#include "proof/label_stock.h"

namespace tagmora {

std::string LabelSvg(const LabelLines& label, const LabelStock& stock, PageFonts& fonts);

// Text as HTML and SVG take it in content and in quoted attributes: & < > " ' escaped.
std::string EscapedMarkup(std::string_view text);

}  // namespace tagmora
