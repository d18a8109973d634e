#pragma once

namespace tagmora {

// The two label sheets. Stored as one byte: 1 for 5.25-inch, 0 for 3.5-inch.
enum class DiskSize : unsigned char { Size35 = 0, Size525 = 1 };

constexpr int PositionCount(DiskSize size) {
  return size == DiskSize::Size525 ? 12 : 9;
}
constexpr int LastPosition(DiskSize size) {
  return PositionCount(size) - 1;
}

}  // namespace tagmora
