#include "platform/sinks/cups_media.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/paper.h"

namespace tagmora {
namespace {

constexpr double kPointsPerMm = kPointsPerInch / 25.4;
constexpr double kSizeSlackPt = 1.0;

// Whether `text` is digits, or digits, a point and digits: a dimension as a self-describing
// media name writes it (no sign, exponent, hexadecimal or bare point).
bool IsDimension(std::string_view text) {
  const auto digits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const size_t point = text.find('.');
  return point == std::string_view::npos ? digits(text)
                                         : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// The dimension filling `text`, or nothing.
std::optional<double> Number(std::string_view text) {
  if (!IsDimension(text)) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<MediaSize> SizeOfMediaName(const std::string& name) {
  const size_t first = name.find('_');
  const size_t last = name.rfind('_');
  if (first == std::string::npos || first == last) return std::nullopt;
  // custom_min_ and custom_max_ bound the sizes a queue takes: they are no size of their own.
  const std::string_view middle = std::string_view(name).substr(first + 1, last - first - 1);
  if (name.starts_with("custom_") && (middle == "min" || middle == "max")) return std::nullopt;
  std::string_view size = std::string_view(name).substr(last + 1);
  double unit = 0;
  if (size.ends_with("mm")) unit = kPointsPerMm;
  if (size.ends_with("in")) unit = kPointsPerInch;
  if (unit == 0) return std::nullopt;
  size.remove_suffix(2);
  const size_t by = size.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const std::optional<double> width = Number(size.substr(0, by));
  const std::optional<double> height = Number(size.substr(by + 1));
  if (!width || !height) return std::nullopt;
  return MediaSize{*width * unit, *height * unit};
}

std::string MediaOfSize(const std::vector<std::string>& supported, const MediaSize& page) {
  for (const std::string& name : supported) {
    const std::optional<MediaSize> size = SizeOfMediaName(name);
    if (size && std::abs(size->widthPt - page.widthPt) <= kSizeSlackPt &&
        std::abs(size->heightPt - page.heightPt) <= kSizeSlackPt)
      return name;
  }
  return "";
}

std::string CustomMedia(const std::string& what, const MediaSize& page) {
  char size[64];
  std::snprintf(size, sizeof size, "%.2fx%.2fmm", page.widthPt / kPointsPerMm, page.heightPt / kPointsPerMm);
  return "custom_" + what + "_" + size;
}

}  // namespace tagmora
