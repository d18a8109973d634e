#pragma once
// Reads an image file's bytes front to back: every take fails, taking nothing, once it would run
// past the end, so a file cut short is found where it ends.
#include <cstdint>
#include <span>

namespace tagmora {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ == bytes_.size(); }
  void SkipTo(size_t at) { at_ = at < bytes_.size() ? at : bytes_.size(); }

  [[nodiscard]] bool Take(size_t count, std::span<const uint8_t>& taken) {
    if (count > bytes_.size() - at_) return false;
    taken = bytes_.subspan(at_, count);
    at_ += count;
    return true;
  }
  [[nodiscard]] bool Byte(uint8_t& value) {
    if (at_ == bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
  }
  // A little-endian 16-bit word.
  [[nodiscard]] bool Word(uint16_t& value) {
    uint8_t low = 0, high = 0;
    if (2 > bytes_.size() - at_) return false;
    static_cast<void>(Byte(low));
    static_cast<void>(Byte(high));
    value = static_cast<uint16_t>(low | high << 8);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace tagmora
