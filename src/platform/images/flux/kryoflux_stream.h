#pragma once
// KryoFlux stream files (trackCC.H.raw, one a track): flux codes (Flux1 0Eh-FFh, Flux2 00h-07h
// and a byte, Flux3 0Ch and a big-endian word, Ovl16 0Bh adding 65,536 to the next, Nop1-3
// 08h-0Ah) between out-of-band blocks (0Dh, a type, a little-endian length): stream info, index
// (where in the stream an index pulse came), stream end, KF info (text with the sample clock,
// "sck=") and the end of the file. The stream's positions count the flux codes' bytes alone.
#include <cstdint>
#include <span>

#include "platform/images/flux/track_image.h"

namespace tagmora {

// A track's stream of many revolutions is a few hundred kilobytes; past this it is no track's.
inline constexpr size_t kLargestKryoFluxStream = size_t{4} * 1024 * 1024;

// Whether a file begins as a stream file does: with an out-of-band block of one of the four kinds.
bool IsKryoFluxStream(std::span<const uint8_t> start);

// The revolutions of the stream file `stream`: its flux from one index pulse to the next (all of
// it as one revolution when it holds fewer than two; a pulse less than 100 ms after the one
// before is passed over, as no drive turns so fast; the flux past its first 1 Mi intervals, ten
// turns of a high-density track, is left out). Returns 0, or kGeneralFailure when the file
// is damaged (a block or code cut short, a stream position that does not match the flux) or
// larger than kLargestKryoFluxStream.
[[nodiscard]] int ReadKryoFluxStream(std::span<const uint8_t> stream, TrackImage& track);

}  // namespace tagmora
