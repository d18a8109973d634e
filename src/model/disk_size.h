#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tagmora {

// The two label sheets. Stored as one byte: 1 for 5.25-inch, 0 for 3.5-inch.
enum class DiskSize : unsigned char { Size35 = 0, Size525 = 1 };

constexpr int PositionCount(DiskSize size) {
  return size == DiskSize::Size525 ? 12 : 9;
}
constexpr int LastPosition(DiskSize size) {
  return PositionCount(size) - 1;
}

// The sheets as the command line names them: "5.25" and "3.5".
constexpr const char* SheetName(DiskSize size) {
  return size == DiskSize::Size525 ? "5.25" : "3.5";
}
constexpr std::optional<DiskSize> SheetNamed(std::string_view name) {
  for (const DiskSize size : {DiskSize::Size525, DiskSize::Size35}) {
    if (name == SheetName(size)) return size;
  }
  return std::nullopt;
}
// A command line's "--sheet VALUE": the sheet VALUE names into `sheet` and "", or the usage error
// ("--sheet takes 5.25 or 3.5, not '4'").
inline std::string TakeSheetValue(std::string_view value, std::optional<DiskSize>& sheet) {
  if (const std::optional<DiskSize> named = SheetNamed(value)) {
    sheet = named;
    return "";
  }
  return std::string("--sheet takes ") + SheetName(DiskSize::Size525) + " or " + SheetName(DiskSize::Size35) +
         ", not '" + std::string(value) + "'";
}

}  // namespace tagmora
