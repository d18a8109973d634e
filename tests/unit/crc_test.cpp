// The sliced CRCs against their definition, a byte at a time: the standard CRC-32's check value,
// and CopyQM's CRC over data with runs of one byte of every length around the slices and the
// shortest run taken whole, at every alignment.
#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "platform/images/crc32.h"

namespace tagmora {
namespace {

template <uint32_t kMask>
uint32_t ByteAtATime(uint32_t crc, std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) crc = kCrc32Table[(crc ^ byte) & kMask] ^ (crc >> 8);
  return crc;
}

TEST(CrcTest, TheStandardCrc32HasItsCheckValue) {
  const std::string_view check = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
  // The same over a long buffer with runs, split anywhere: the CRC goes on where it stopped.
  std::vector<uint8_t> long_(100000, 0xE5);  // a formatted sector's filler
  for (size_t i = 0; i < long_.size(); i += 997) long_[i] = static_cast<uint8_t>(i);
  const std::span<const uint8_t> all(long_);
  const uint32_t whole = Crc32(all);
  EXPECT_EQ(whole, ~ByteAtATime<0xFF>(~0u, all));
  EXPECT_EQ(Crc32Update(Crc32(all.first(33333)), all.subspan(33333)), whole);
}

TEST(CrcTest, CopyQmsCrcIsItsByteAtATimeDefinitionOverRunsOfEveryLength) {
  static constexpr SlicedCrc<0x3F> kCopyQm;
  std::mt19937 random(7);
  for (const size_t run : {0u, 1u, 15u, 16u, 17u, 255u, 256u, 257u, 1000u, 4096u, 65537u, 1474560u}) {
    for (const size_t offset : {0u, 3u, 8u, 13u}) {
      SCOPED_TRACE(testing::Message() << "run " << run << " at " << offset);
      std::vector<uint8_t> bytes(offset + run + 40);
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), run, static_cast<uint8_t>(random()));
      EXPECT_EQ(kCopyQm.Update(0, bytes), ByteAtATime<0x3F>(0, bytes));
      EXPECT_EQ(kCopyQm.Update(0x12345678, bytes), ByteAtATime<0x3F>(0x12345678, bytes));
    }
  }
}

}  // namespace
}  // namespace tagmora
