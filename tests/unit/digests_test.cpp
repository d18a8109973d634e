// SHA-256 and SHA-1 of lengths around the 64-byte block and its padding, fed whole and in
// uneven pieces, as sha256sum and sha1sum give them.
#include "platform/images/digests.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "support/fat_tools.h"
#include "support/hex.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

// Adds the text in runs of `piece` bytes, the last one shorter when the length is no multiple. An
// empty text never reaches Add, so length 0 tests Finish on a fresh digest. `piece` must not be 0,
// or `at` would never move.
template <typename Digest>
std::string Fed(const std::string& text, size_t piece) {
  Digest digest;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t at = 0; at < text.size(); at += piece)
    digest.Add(std::span<const uint8_t>(bytes + at, std::min(piece, text.size() - at)));
  return testing::Hex(digest.Finish());
}

TEST(DigestsTest, LengthsAroundTheBlockAreTheToolsDigests) {
  testing::TempDir temp;
  // The padding takes at least 9 bytes, so 55 is the longest text that shares its block with it
  // (55 + 1 + 8 = 64) and 56 needs another block; 119 and 120 are the same edge a block later.
  for (const size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
    SCOPED_TRACE(length);
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 31 + 7);
    const std::string file = temp.File("bytes", text);
    const std::string sha256 = testing::Shell("sha256sum " + testing::Quoted(file)).substr(0, 64);
    const std::string sha1 = testing::Shell("sha1sum " + testing::Quoted(file)).substr(0, 40);
    // `length + 1` feeds the whole text in one Add and is still above 0 for the empty text.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{64}, length + 1}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Fed<Sha256>(text, piece), sha256);
      EXPECT_EQ(Fed<Sha1>(text, piece), sha1);
    }
  }
}

}  // namespace
}  // namespace tagmora
