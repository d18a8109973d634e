#include "platform/canvas/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

namespace tagmora {

namespace {

constexpr size_t kEntries = 16;  // four bits a pixel

struct Entry {
  uint8_t r, g, b;
};

uint8_t Level(double value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// The paper, then each ink's ramp of blends from the paper towards it, the ink itself last.
std::vector<Entry> PaletteOf(const PngColours& colours) {
  const Rgb& paper = colours.front();
  const size_t inks = colours.size() - 1;
  const size_t steps = inks == 0 ? 0 : (kEntries - 1) / inks;
  std::vector<Entry> palette{{Level(paper.r), Level(paper.g), Level(paper.b)}};
  for (size_t ink = 1; ink <= inks; ++ink) {
    const Rgb& to = colours[ink];
    for (size_t step = 1; step <= steps; ++step) {
      const double t = static_cast<double>(step) / static_cast<double>(steps);
      palette.push_back({Level(paper.r + t * (to.r - paper.r)), Level(paper.g + t * (to.g - paper.g)),
                         Level(paper.b + t * (to.b - paper.b))});
    }
  }
  return palette;
}

// The palette entry nearest each colour met, worked out once per colour.
class Nearest {
 public:
  explicit Nearest(const std::vector<Entry>& palette) : palette_(palette) {}

  uint8_t Of(uint32_t rgb) {
    if (const auto found = known_.find(rgb); found != known_.end()) return found->second;
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    uint8_t best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < palette_.size(); ++i) {
      const int dr = r - palette_[i].r, dg = g - palette_[i].g, db = b - palette_[i].b;
      const int distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<uint8_t>(i);
      }
    }
    known_.emplace(rgb, best);
    return best;
  }

 private:
  const std::vector<Entry>& palette_;
  std::unordered_map<uint32_t, uint8_t> known_;
};

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  Put32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// The scanlines, each a filter byte (none, as palette images are best stored) and the row's
// entries two to a byte, compressed as they are made.
std::string CompressedRows(const uint8_t* pixels, int width, int height, int stride, Nearest& nearest) {
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  std::string out;
  std::vector<uint8_t> row(1 + (static_cast<size_t>(width) + 1) / 2);
  std::array<uint8_t, 16384> piece{};
  for (int y = 0; y <= height; ++y) {
    const bool last = y == height;
    if (!last) {
      std::fill(row.begin(), row.end(), 0);
      const uint8_t* line = pixels + static_cast<ptrdiff_t>(y) * stride;
      // Most pixels are the paper, or the colour of the one before them.
      uint32_t previous = 0xFFFFFFFF;
      uint8_t index = 0;
      for (int x = 0; x < width; ++x) {
        const uint8_t* px = line + static_cast<ptrdiff_t>(x) * 4;
        const uint32_t rgb = (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
        if (rgb != previous) {
          index = nearest.Of(rgb);
          previous = rgb;
        }
        row[1 + static_cast<size_t>(x) / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
      }
    }
    stream.next_in = last ? nullptr : row.data();
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int status = Z_OK;
    do {
      stream.next_out = piece.data();
      stream.avail_out = static_cast<uInt>(piece.size());
      status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (last && status == Z_OK));
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string PalettePng(const uint8_t* pixels, int width, int height, int stride, const PngColours& colours,
                       int dotsPerInch) {
  const std::vector<Entry> palette = PaletteOf(colours);
  Nearest nearest(palette);
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header += std::string{'\x04', '\x03', '\0', '\0', '\0'};  // 4 bits, palette, deflate, filters, no interlace
  Chunk(png, "IHDR", header);
  constexpr double kMetresPerInch = 0.0254;
  const auto perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / kMetresPerInch));
  std::string density;
  Put32(density, perMetre);
  Put32(density, perMetre);
  density += '\x01';  // the unit is the metre
  Chunk(png, "pHYs", density);
  std::string entries;
  for (const Entry& entry : palette)
    entries += {static_cast<char>(entry.r), static_cast<char>(entry.g), static_cast<char>(entry.b)};
  Chunk(png, "PLTE", entries);
  Chunk(png, "IDAT", CompressedRows(pixels, width, height, stride, nearest));
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace tagmora
