#pragma once
// The sectors of one pass over a track's cells recorded in IBM MFM: each sector's ID (cylinder,
// head, number and size code after the A1 sync marks and the FEh address mark, checked by its
// CRC) and the data that follows it (after the FBh data mark, or F8h for deleted data), checked
// by its own CRC.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/images/flux/cell_stream.h"

namespace tagmora {

// The largest size code of the IBM formats: 128 << 6, 8 KB.
inline constexpr uint8_t kLargestMfmSizeCode = 6;
// More IDs than any track holds (a track of 128-byte sectors holds some 60): past these, a pass
// and a track take no more.
inline constexpr size_t kMostTrackSectors = 256;

struct SectorRead {
  uint8_t cylinder = 0, head = 0, number = 0, sizeCode = 0;  // as its ID gives them
  bool dataFound = false;                                    // a data mark followed the ID
  bool dataGood = false;                                     // and the data's CRC matched
  bool deleted = false;                                      // the data mark was F8h
  std::vector<uint8_t> data;                                 // 128 << sizeCode bytes, when dataGood
  // When the pass held its reads to them: the cells of its ID, and of its data when dataGood, hold
  // the clock bit MFM writes between each two data bits (1 exactly between two 0s), as cells read
  // from where they were written do. A read shifted by a cell or more shows where the rule
  // breaks, whatever its CRC says.
  bool idClocksKept = false;
  bool dataClocksKept = false;
};

struct MfmPass {
  std::vector<SectorRead> sectors;  // every good ID, in the order found
  size_t syncs = 0;                 // runs of three A1 sync marks
  // Where a pass over these cells joined to those that follow them (the next revolution's, a
  // flux image's revolutions following one another) should begin to read whole what these end in
  // the middle of: a little before the sync marks of the last ID, or of its data, that the end
  // cuts short, or of an ID whose data may lie past the end (`cut`); else a sync run's length
  // before the end.
  size_t resumeAt = 0;
  bool cut = false;
};

// Whether a pass looks at the clock bits of what it reads (`held`), and the cells it does not hold
// to them (from `from` to before `to`): those between the two transitions of a seam whose
// interval was guessed, where the time lost across it may have held a clock's transition.
struct ClockCheck {
  bool held = false;
  size_t from = 0, to = 0;
};

// Reads the IDs and data of `cells`. An ID whose CRC fails, or whose size code is past
// kLargestMfmSizeCode, is passed over; a data mark further than 64 bytes from the last good ID
// belongs to none; the pass ends after kMostTrackSectors IDs.
// With `clocks.held`, each read's idClocksKept and dataClocksKept say whether its cells keep the
// clock bits (else both are false).
MfmPass ReadMfmPass(const CellStream& cells, ClockCheck clocks = {});

}  // namespace tagmora
