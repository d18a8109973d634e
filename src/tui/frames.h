#pragma once
// Frame character sets: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right, as code page 437 bytes.
#include <array>
#include <cstdint>

namespace tagmora {

using FrameChars = std::array<uint8_t, 8>;

constexpr FrameChars kDoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};
constexpr FrameChars kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};

constexpr uint8_t kFullBlock = 0xDB;

}  // namespace tagmora
