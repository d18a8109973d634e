#pragma once
// CopyQM (.CQM) files: a 133-byte header ("CQ", 14h, the disk's BIOS parameter block with its
// sectors a track and heads, the cylinders in use and on the disk, a CRC of the disk's bytes, the comment's
// length, the first sector number less one; its bytes add up to 0), the comment, then the disk's
// bytes track by track, in blocks of a signed 16-bit length: that many bytes as they are, or,
// for a negative length, one byte that many times.
#include <cstdint>
#include <span>

#include "platform/images/sector_image.h"

namespace tagmora {

// Whether the file begins with a CopyQM header whose bytes add up as they should, or with its
// signature and ends before the header does (a CopyQM file cut short).
bool IsCopyQmFile(std::span<const uint8_t> start);

// Adds the sectors of the CopyQM file `file` to `layout`: its blocks must expand to the disk's
// bytes, or to those of the cylinders in use (the sectors after them are then missing), and
// match the CRC. Returns 0, or kGeneralFailure when the file is damaged (a geometry no diskette
// has, blocks that come up short or run past the disk's end, a CRC that does not match them), or
// the layout's error.
[[nodiscard]] int ReadCopyQmTracks(std::span<const uint8_t> file, TrackLayout& layout);

}  // namespace tagmora
