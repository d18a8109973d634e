#include "support/flux_files.h"

#include "support/fat_tools.h"
#include "support/image_files.h"

namespace tagmora::testing {
namespace {

const std::string kFluxFixtures = std::string(TAGMORA_FIXTURE_DIR) + "/flux/";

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
  Shell("python3 " + Quoted(std::string(TAGMORA_TEST_SUPPORT_DIR) + "/scp_first_tracks.py") + " " +
        Quoted(in) + " " + Quoted(out) + " " + std::to_string(tracks));
  return out;
}

}  // namespace tagmora::testing
