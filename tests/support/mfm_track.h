#pragma once
// Tracks written here as a diskette controller formats them, for tests of the flux decoder's
// later stages: the cells of an IBM MFM track (gaps, A1 sync marks, each sector's ID and data
// with their CRCs), of an FM track and of an Amiga track (neither of which a PC reads), and the
// flux a drive would read from cells.
#include <cstdint>
#include <vector>

#include "platform/images/flux/cell_stream.h"

namespace tagmora::testing {

struct WrittenSector {
  uint8_t cylinder = 0, head = 0, number = 1, sizeCode = 2;  // its ID
  std::vector<uint8_t> data;                                 // 128 << sizeCode bytes
  bool badData = false;                                      // the data's CRC written wrong
  bool noData = false;                                       // the ID alone
};

CellStream MfmTrackCells(const std::vector<WrittenSector>& sectors);
CellStream FmTrackCells(const std::vector<WrittenSector>& sectors);
// An Amiga track's sectors: two sync words, then the words of its header and data split into
// odd and even bits.
CellStream AmigaTrackCells(int sectors);

// The intervals between the transitions of `cells` written `cellNs` a cell, in ticks of `tickNs`.
std::vector<uint32_t> CellsAsFlux(const CellStream& cells, double cellNs, double tickNs);

}  // namespace tagmora::testing
