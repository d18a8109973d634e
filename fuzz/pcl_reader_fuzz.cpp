// The PCL reader over any bytes, fed in two pieces cut where the first byte says: it must not
// crash, every character it places must lie on the sheet, and every line feed's lowest point,
// no page holds more characters than a page may, nor a character twice on one spot, and a page
// that ran over lies below the one before by less than two sheets.
// fuzz-seconds: 30
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <tuple>

#include "proof/pcl_page.h"
#include "proof/pcl_reader.h"

namespace {

struct HalfEmMetrics : tagmora::FontMetrics {
  double Advance(const tagmora::PclFont& font, char32_t) override { return font.sizePt / 2; }
};

void Check(const tagmora::PclPage& page) {
  size_t glyphs = 0;
  // A character, its font and where it is (0 for -0, which is the same place).
  using Spot = std::tuple<char32_t, int, bool, bool, double, double, double>;
  std::set<Spot> spots;
  for (const tagmora::TextRun& run : page.runs) {
    glyphs += run.glyphs.size();
    if (run.glyphs.empty() || !(run.font.sizePt > 0) || !std::isfinite(run.font.sizePt)) __builtin_trap();
    if (!(run.baseline >= 0 && run.baseline <= tagmora::kLetter.heightPt)) __builtin_trap();
    if (!(run.row >= -1 && run.column >= -1)) __builtin_trap();
    if (!(run.lowestFeed >= 0 && run.lowestFeed <= tagmora::kLetter.heightPt)) __builtin_trap();
    for (const tagmora::PclGlyph& glyph : run.glyphs) {
      if (!(glyph.x >= 0 && glyph.x <= tagmora::kLetter.widthPt)) __builtin_trap();
      const Spot spot{glyph.ch,          static_cast<int>(run.font.typeface),
                      run.font.bold,     run.font.italic,
                      run.font.sizePt,   glyph.x + 0.0,
                      run.baseline + 0.0};
      if (!spots.insert(spot).second) __builtin_trap();
    }
  }
  if (glyphs > tagmora::kMaxPageGlyphs) __builtin_trap();
  if (!(page.unfoldedTop >= 0 && page.unfoldedTop <= 2 * tagmora::kLetter.heightPt)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  HalfEmMetrics metrics;
  tagmora::PclReader reader(metrics);
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  const size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  reader.Feed(bytes.first(cut));
  for (const tagmora::PclPage& page : reader.TakePages()) Check(page);
  reader.Feed(bytes.subspan(cut));
  reader.Finish();
  for (const tagmora::PclPage& page : reader.TakePages()) Check(page);
  return 0;
}
