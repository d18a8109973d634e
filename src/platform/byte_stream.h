#pragma once
// Bytes handed on in pieces as they come, so that a large document is never held whole.
#include <cstdint>
#include <functional>
#include <span>

namespace tagmora {

// Takes bytes as they come, in order.
using ByteTaker = std::function<void(std::span<const uint8_t>)>;
// Hands bytes, in order and in pieces, to the taker it is given.
using ByteSource = std::function<void(const ByteTaker&)>;

}  // namespace tagmora
