#pragma once
// CopyQM (.CQM) files: a 133-byte header ("CQ", 14h, the disk's BIOS parameter block with its
// sectors a track and heads, the cylinders in the image, a CRC of the disk's bytes, the comment's
// length, the first sector number less one; its bytes add up to 0), the comment, then the disk's
// bytes track by track, in blocks of a signed 16-bit length: that many bytes as they are, or,
// for a negative length, one byte that many times.
#include <cstdint>
#include <span>

#include "platform/images/sector_image.h"

namespace tagmora {

// Whether the file begins with a CopyQM header whose bytes add up as they should.
bool IsCopyQmFile(std::span<const uint8_t> start);

// Adds the sectors of the CopyQM file `file` to `layout`; the sectors its data ends before are
// missing. Returns 0, or kGeneralFailure when the file is damaged (a geometry no diskette has, cut
// short inside a block, a CRC that does not match the disk's bytes), or the layout's error.
[[nodiscard]] int ReadCopyQmTracks(std::span<const uint8_t> file, TrackLayout& layout);

}  // namespace tagmora
