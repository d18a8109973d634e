#pragma once
// Teledisk (.TD0) files: a 12-byte header ("TD", or "td" when everything after it is packed with
// the advanced compression; the version; in bit 7 of the stepping byte, whether a comment block
// follows; a CRC of the first 10 bytes), the comment block, then the tracks up to one of 255
// sectors. A track is a header (sector count, cylinder, head, CRC) and its sectors: each an ID
// (cylinder, head, number, size code), flags, the low byte of its data's CRC and, unless the
// flags say it has none, a data block stored as it is, as a repeated 2-byte pattern, or in runs.
#include <cstdint>
#include <span>

#include "platform/images/sector_image.h"

namespace tagmora {

// Whether the file begins with a Teledisk header whose CRC holds.
bool IsTelediskFile(std::span<const uint8_t> start);

// Adds the sectors of the Teledisk file `file` to `layout`: a sector without data is unreadable,
// one read with a CRC error a data error, and one whose data does not match its CRC damaged
// (kGeneralFailure) once a read comes to it (only the sectors a search reads are checked). Returns 0,
// kUnknownMedia for the LZW compression of Teledisk 1.x, kGeneralFailure when the file is damaged (cut short
// inside a track, a block that does not decode to its sector, a value no Teledisk file has), or
// the layout's error.
[[nodiscard]] int ReadTelediskTracks(std::span<const uint8_t> file, TrackLayout& layout);

}  // namespace tagmora
