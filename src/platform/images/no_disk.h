#pragma once
// A host file given as a disk that is in no image format and holds no disk either: too short to
// hold a boot sector, or text (a README or a list given in the disk's place).
#include <cstdint>
#include <span>

namespace tagmora {

// Whether a file of `size` bytes that begins with `start` (its first bytes, up to a sector's
// worth or more) and is in no image format is no disk: shorter than 512 bytes, or all of
// `start` printable ASCII, tabs, line and page ends, or UTF-8 (a sequence cut at the end of
// `start` counts).
bool HoldsNoDisk(std::span<const uint8_t> start, uint64_t size);

}  // namespace tagmora
