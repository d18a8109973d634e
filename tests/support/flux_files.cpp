#include "support/flux_files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/fat_tools.h"
#include "support/image_files.h"

namespace tagmora::testing {
namespace {

const std::string kFluxFixtures = std::string(TAGMORA_FIXTURE_DIR) + "/flux/";

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes.at(at)} | uint32_t{bytes.at(at + 1)} << 8 | uint32_t{bytes.at(at + 2)} << 16 |
         uint32_t{bytes.at(at + 3)} << 24;
}
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int n = 0; n < 4; ++n) bytes.at(at + n) = static_cast<uint8_t>(value >> (8 * n));
}

}  // namespace

std::string FluxFixture(const TempDir& dir, const std::string& name) {
  const std::string out = dir.path() + "/" + name;
  if (name.ends_with(".zip")) {
    Shell("cp " + Quoted(kFluxFixtures + name) + " " + Quoted(out));
  } else {
    Shell("xz -dc " + Quoted(kFluxFixtures + name + ".xz") + " > " + Quoted(out));
  }
  return out;
}

std::string KryoFluxFixtureSet(const TempDir& dir) {
  Shell("cd " + Quoted(dir.path()) + " && python3 -m zipfile -e " + Quoted(kFluxFixtures + "hd144-kf.zip") +
        " .");
  return dir.path() + "/hd144-kf/track00.0.raw";
}

std::string FluxNoise(const std::string& in, const std::string& out, const std::string& arguments) {
  Shell("python3 " + Quoted(std::string(TAGMORA_TEST_SUPPORT_DIR) + "/flux_noise.py") + " " + Quoted(in) +
        " " + Quoted(out) + " " + arguments);
  return out;
}

std::string ScpFirstTracks(const std::string& in, const std::string& out, int tracks) {
  const std::vector<uint8_t> scp = FileBytes(in);
  constexpr size_t kTable = 16, kEntries = 168;
  const size_t revolutions = scp.at(5);
  size_t first = scp.size();
  for (size_t n = 0; n < kEntries; ++n) {
    if (const uint32_t offset = Le32(scp, kTable + 4 * n); offset != 0)
      first = std::min<size_t>(first, offset);
  }
  // The header, the table and what lies between it and the first track (extension blocks).
  std::vector<uint8_t> trimmed(scp.begin(), scp.begin() + static_cast<std::ptrdiff_t>(first));
  for (size_t n = 0; n < kEntries; ++n) {
    const uint32_t offset = Le32(scp, kTable + 4 * n);
    PutLe32(trimmed, kTable + 4 * n, 0);
    if (offset == 0 || n >= static_cast<size_t>(tracks)) continue;
    size_t end = offset + 4 + 12 * revolutions;
    for (size_t r = 0; r < revolutions; ++r) {
      const size_t entry = offset + 4 + 12 * r;
      end = std::max<size_t>(end, offset + Le32(scp, entry + 8) + 2 * size_t{Le32(scp, entry + 4)});
    }
    PutLe32(trimmed, kTable + 4 * n, static_cast<uint32_t>(trimmed.size()));
    trimmed.insert(trimmed.end(), scp.begin() + offset, scp.begin() + static_cast<std::ptrdiff_t>(end));
  }
  uint32_t sum = 0;
  for (size_t n = kTable; n < trimmed.size(); ++n) sum += trimmed[n];
  PutLe32(trimmed, 12, sum);
  WriteBytes(out, std::string(trimmed.begin(), trimmed.end()));
  return out;
}

}  // namespace tagmora::testing
