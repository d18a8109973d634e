#pragma once
// Flux and bitcell image files of a raw image, written here for tests: each track as a
// controller formats it (mfm_track.h), as a SuperCard Pro file (two revolutions), an HFE v1 or v3
// file (v3 with a no-op and a bit rate opcode before each track's cells) or a KryoFlux stream
// set (two revolutions a track). The fixtures of an independent tool (flux_files.h) hold the
// readers to the forms; these give every geometry of the raw images the tests make.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/flux/cell_stream.h"
#include "support/image_files.h"

namespace tagmora::testing {

// ScpLegacySingleSided: a single-sided disk's tracks numbered one after another, as some writers
// did (Scp numbers them cylinder * 2, the other head's left out).
enum class FluxWriting { Scp, ScpLegacySingleSided, Hfe, HfeV3, KryoFlux };

// Writes the image of `raw` (of `geometry`) as `form` to `out` (for a stream set, the folder that
// gets its files). Returns the path that names the disk: the file, or the set's first file.
std::string WriteFluxImage(const std::vector<uint8_t>& raw, ImdGeometry geometry, FluxWriting form,
                           const std::string& out);

// A SuperCard Pro file of `raw` (of two heads, or one) captured without waiting for the index, as
// its flags say: each of its `revolutions` begins `turn` of a revolution past the index, so a
// sector there lies across the end of each revolution and the start of the next. A revolution's
// first interval after the first holds the time since the last transition of the one before when
// `carried`; else that time is lost, as in a capture that splits the interval at the revolution's
// end.
std::string ScpNotIndexCued(const std::vector<uint8_t>& raw, ImdGeometry geometry, double turn,
                            uint32_t revolutions, bool carried, const std::string& out);

// A SuperCard Pro file of one revolution of each of `tracks` (cylinder * 2 + head), its cells
// written `cellNs` a cell: a disk of any kind (an FM one, mfm_track.h). Returns `out`.
std::string ScpOfCells(const std::vector<CellStream>& tracks, double cellNs, const std::string& out);

}  // namespace tagmora::testing
