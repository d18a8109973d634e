#pragma once
// A PNG proof read back as pixels, to tell where it has ink and of which colour.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tagmora::testing {

struct Image {
  int width = 0, height = 0, stride = 0;
  std::vector<uint8_t> data;  // cairo RGB24: blue, green, red, unused

  static Image Load(const std::string& path) {
    Image image;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(surface);
      image.width = cairo_image_surface_get_width(surface);
      image.height = cairo_image_surface_get_height(surface);
      image.stride = cairo_image_surface_get_stride(surface);
      const uint8_t* bytes = cairo_image_surface_get_data(surface);
      image.data.assign(bytes, bytes + image.stride * image.height);
    }
    cairo_surface_destroy(surface);
    return image;
  }
  int Red(int x, int y) const { return data[static_cast<size_t>(y * stride + x * 4 + 2)]; }
  int Green(int x, int y) const { return data[static_cast<size_t>(y * stride + x * 4 + 1)]; }
  int Blue(int x, int y) const { return data[static_cast<size_t>(y * stride + x * 4)]; }
  bool White(int x, int y) const { return Red(x, y) > 245 && Green(x, y) > 245 && Blue(x, y) > 245; }
  bool LightGrey(int x, int y) const {
    const int r = Red(x, y);
    return r < 245 && r > 120 && r == Green(x, y) && r == Blue(x, y);
  }
  // Pixels in the box that are ink of the colour: red (strong red, little green) or black.
  int Count(int left, int top, int right, int bottom, bool red) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const bool isRed = Red(x, y) > 150 && Green(x, y) < 110;
        const bool isBlack = Red(x, y) < 110 && Green(x, y) < 110;
        n += red ? isRed : isBlack;
      }
    return n;
  }
};

}  // namespace tagmora::testing
