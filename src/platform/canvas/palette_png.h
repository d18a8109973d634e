#pragma once
// A drawn page as a small PNG: a page has a few colours (the paper and its inks), and smoothing
// the edges of text and lines only blends each ink with the paper. So the image is written with a
// palette of 16 entries, four bits a pixel: the paper, and for each ink an even ramp of blends
// from the paper to the ink itself; every pixel takes the entry nearest its colour.
#include <cstdint>
#include <string>

#include "platform/page_drawing.h"

namespace tagmora {

// Cairo's RGB24 pixels (four bytes a pixel: blue, green, red, unused; rows `stride` bytes apart)
// as the bytes of a PNG file. `colours` holds the paper first, then at most 15 inks. The file
// says its resolution (pHYs, in pixels a metre), so that viewers and printers show it life size.
std::string PalettePng(const uint8_t* pixels, int width, int height, int stride, const PngColours& colours,
                       int dotsPerInch);

}  // namespace tagmora
