// A media name as a CUPS scheduler lists it (media-supported), any bytes: the size it tells is
// positive when there is one, and the name is the queue's media of that very size; a custom name
// made of a page's size tells that size again, to the hundredth of a millimetre.
// fuzz-seconds: 20
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/sinks/cups_media.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::optional<tagmora::MediaSize> told = tagmora::SizeOfMediaName(name);
  if (told) {
    Check(told->widthPt > 0 && told->heightPt > 0);
    if (std::isfinite(told->widthPt) && std::isfinite(told->heightPt)) {
      Check(tagmora::MediaOfSize({"na_letter_8.5x11in", name}, *told) ==
            (std::abs(told->widthPt - 612) <= 1 && std::abs(told->heightPt - 792) <= 1 ? "na_letter_8.5x11in"
                                                                                       : name));
      // A custom name tells a page's size, a point at the least, to the hundredth of a millimetre.
      if (told->widthPt >= 1 && told->heightPt >= 1 && told->widthPt < 1e6 && told->heightPt < 1e6) {
        const std::optional<tagmora::MediaSize> again =
            tagmora::SizeOfMediaName(tagmora::CustomMedia("stock", *told));
        Check(again && std::abs(again->widthPt - told->widthPt) < 0.03 &&
              std::abs(again->heightPt - told->heightPt) < 0.03);
      }
    }
  }
  return 0;
}
