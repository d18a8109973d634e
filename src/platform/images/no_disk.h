#pragma once
// A host file given as a disk that is in no image format and holds no disk either: too short to
// hold a boot sector, or text (a README or a list given in the disk's place). Only the first is
// known before the FAT reader runs: a disk whose boot sector is text may still be one DOS reads
// (a DOS 1.x diskette is known by its FAT's media byte), so text only words a disk the FAT
// reader could not read.
#include <cstdint>
#include <span>

namespace tagmora {

// The fewest bytes a file holds that holds a disk: its boot sector.
inline constexpr uint64_t kSmallestDiskBytes = 512;

// Whether a file of `size` bytes that begins with `start` (its first bytes, up to a sector's
// worth or more) and is in no image format is no disk: shorter than 512 bytes, or all of
// `start` printable ASCII, tabs, line and page ends, or UTF-8 (a sequence cut at the end of
// `start` counts).
bool HoldsNoDisk(std::span<const uint8_t> start, uint64_t size);

}  // namespace tagmora
