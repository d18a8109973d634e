#pragma once
// ImageDisk (.IMD) files: "IMD " and an ASCII header and comment ended by 1Ah, then the tracks.
// A track is its mode, cylinder, head (whose bits 7 and 6 say a cylinder and a head map
// follow), sector count and size code; the sector numbering map; the maps; and a record for
// each sector: no data (unavailable), its data, or the one byte it is filled with, each kind
// also marked "deleted" or "read with a data error".
#include <cstdint>
#include <span>

#include "platform/images/sector_image.h"

namespace tagmora {

// Whether the file begins as an ImageDisk file does.
bool IsImdFile(std::span<const uint8_t> start);

// Adds the sectors of the ImageDisk file `file` to `layout`: a sector without data is unreadable,
// one read with a data error a data error, a deleted one reads as any other. Returns 0, or
// kGeneralFailure when the file is damaged (cut short inside a track, a mode, size code or record
// type no ImageDisk file
// has), or the layout's error.
[[nodiscard]] int ReadImdTracks(std::span<const uint8_t> file, TrackLayout& layout);

}  // namespace tagmora
