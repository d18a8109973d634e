#pragma once
// From flux to bit cells: the cell width a track was written with, found from its flux alone, and
// a software data separator (a phase-locked loop) that turns the times between transitions into
// cells while following a drive's speed drift and the jitter of each transition.
#include <cstdint>
#include <span>

#include "platform/images/flux/cell_stream.h"

namespace tagmora {

// The width of a cell, in nanoseconds, of flux recorded as IBM MFM: the intervals between
// transitions of such a track are two, three or four cells long, the two-cell ones the most
// common of the shortest. `intervals` are in ticks of `tickNs`. Returns 0 when no interval is
// common enough to be a recording's (no flux, noise, a track of a few transitions).
double MfmCellNs(std::span<const uint32_t> intervals, double tickNs);

// The cells of `intervals` (ticks of `tickNs`), starting from cells of `cellNs`. The cell width
// follows the flux within 12 % of `cellNs`; a gap of more than 16 cells without a transition (an
// erased stretch) gives 16 empty cells and starts the loop afresh after it, so no flux can make
// more than 17 cells of one interval.
CellStream FluxCells(std::span<const uint32_t> intervals, double tickNs, double cellNs);

}  // namespace tagmora
