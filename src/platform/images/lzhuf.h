#pragma once
// The "advanced compression" of Teledisk files: LZSS over a 4 KB window (matches of 3 to 60
// bytes back), whose literals and match lengths are coded with an adaptive Huffman code and
// whose match positions have their upper 6 bits coded by a fixed table and their lower 6 bits
// as they are.
#include <cstdint>
#include <span>
#include <vector>

namespace tagmora {

// Expands `packed` to its end into `out`; false when it would expand past `limit` bytes.
[[nodiscard]] bool ExpandLzhuf(std::span<const uint8_t> packed, size_t limit, std::vector<uint8_t>& out);

}  // namespace tagmora
