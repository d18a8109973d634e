/*
 * Checks a DOS file mask against names that should and should not match, one table row per mask.
 */
#include "platform/dos/dos_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagmora {
namespace {

struct MaskCase {
  std::string mask;
  std::vector<std::string> matches;
  std::vector<std::string> misses;
};

TEST(DosMask, MatchesTheDosWay) {
  const std::vector<MaskCase> cases = {
      {"*.*", {"A", "A.TXT", "ABCDEFGH.IJK", "README", ".", ".."}, {}},
      {"*", {"A", "README", "ABCDEFGH", ".", ".."}, {"A.TXT", "README.1"}},
      {"*.COM", {"GAME.COM", "A.COM"}, {"GAME.EXE", "GAME", "GAME.CO", ".", ".."}},
      {"*.com", {"GAME.COM"}, {"GAME.EXE"}},
      {"A?.TXT", {"A.TXT", "AB.TXT", "A1.TXT"}, {"ABC.TXT", "B.TXT", "AB.TX"}},
      {"???", {"A", "AB", "ABC"}, {"ABCD", "A.B", "ABC.D"}},
      {"???.*", {"A", "ABC", "ABC.D", ".", ".."}, {"ABCD", "ABCD.E"}},
      {"*.", {"README", "A"}, {"README.TXT"}},
      {"*.?", {"A", "A.B", "README.C"}, {"A.BC"}},
      {"A*", {"A", "ABC", "ABCDEFGH"}, {"B", "A.TXT"}},
      {"A*Z.TXT", {"A.TXT", "ABC.TXT"}, {"B.TXT"}},  // what follows "*" in a part is ignored
      {"README", {"README"}, {"README.TXT", "READMEX"}},
      {"README.TXT", {"README.TXT"}, {"README.TX", "README", "READ.TXT"}},
      {"ABCDEFGHIJ.TXT", {"ABCDEFGH.TXT"}, {"ABCDEFG.TXT"}},  // the name part is cut to 8
      {"*.TXTX", {"A.TXT"}, {"A.TX"}},                        // the extension to 3
      {"", {}, {"A", "A.TXT", ".", ".."}},
      {".", {"."}, {"..", "A"}},
  };
  for (const auto& c : cases) {
    const DosMask mask(c.mask);
    for (const auto& name : c.matches) EXPECT_TRUE(mask.Matches(name)) << c.mask << " should match " << name;
    for (const auto& name : c.misses) EXPECT_FALSE(mask.Matches(name)) << c.mask << " should miss " << name;
  }
}

}  // namespace
}  // namespace tagmora
