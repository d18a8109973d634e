#pragma once
// The flux and bitcell fixtures of tests/fixtures/flux/ (made by an independent flux tool from
// the FAT image beside each; its README), unpacked for a test, and worn copies of them made by
// flux_noise.py.
#include <string>

#include "support/temp_dir.h"

namespace tagmora::testing {

// The fixture `name` (its name without ".xz": "hd144.scp", "hd144.img"; or "hd144-kf.zip")
// unpacked into `dir`. Returns its path.
std::string FluxFixture(const TempDir& dir, const std::string& name);

// The stream files of the KryoFlux fixture, unzipped into `dir`. Returns the path of its first
// track's file, which names the set.
std::string KryoFluxFixtureSet(const TempDir& dir);

// flux_noise.py IN OUT ARGUMENTS (--jitter, --wobble, --scratch, --erase, --seed). Returns OUT.
std::string FluxNoise(const std::string& in, const std::string& out, const std::string& arguments);

// scp_first_tracks.py IN OUT TRACKS: the SCP file `in` with only its tracks below `tracks`
// (cylinder * 2 + head): a disk's first cylinders, as small a file as the noise maker needs.
std::string ScpFirstTracks(const std::string& in, const std::string& out, int tracks);

}  // namespace tagmora::testing
