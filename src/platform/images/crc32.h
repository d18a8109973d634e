#pragma once
// CRCs of the CRC-32 polynomial (EDB88320h, least significant bit first), computed sixteen bytes
// at a time ("slicing by 16"), and a run of one repeated byte (a diskette's empty sectors) in
// time that grows with the logarithm of its length, not the length.
//
// CopyQM's check is such a CRC whose table index lost its top two bits (its program kept it in a
// register of 6 useful bits): every step is still linear in the CRC and the byte, so the slicing
// and the runs carry over; a CRC's table is CRC-32's, indexed by `(crc ^ byte) & kIndexMask`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tagmora {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < table.size(); ++n) {
    uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[n] = value;
  }
  return table;
}
inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The CRC whose byte step is `crc = table[(crc ^ byte) & kIndexMask] ^ (crc >> 8)`, from whatever
// value the caller starts it at and not inverted (zip's and gzip's CRC-32 starts at FFFFFFFFh and
// inverts the result: Crc32 below).
template <uint32_t kIndexMask>
class SlicedCrc {
 public:
  constexpr SlicedCrc() {
    for (uint32_t n = 0; n < 256; ++n) slices_[0][n] = kCrc32Table[n & kIndexMask];
    for (size_t k = 1; k < kSlices; ++k) {
      for (uint32_t n = 0; n < 256; ++n) slices_[k][n] = Step(slices_[k - 1][n], 0);
    }
    // A run's step on the CRC alone (a zero byte), and the sums of its powers, for 2^j bytes.
    for (uint32_t bit = 0; bit < 32; ++bit) {
      powers_[0][bit] = Step(uint32_t{1} << bit, 0);
      sums_[0][bit] = uint32_t{1} << bit;
    }
    for (size_t j = 1; j < kRunLevels; ++j) {
      for (uint32_t bit = 0; bit < 32; ++bit) {
        powers_[j][bit] = Apply(powers_[j - 1], powers_[j - 1][bit]);
        sums_[j][bit] = sums_[j - 1][bit] ^ Apply(powers_[j - 1], sums_[j - 1][bit]);
      }
    }
  }

  uint32_t Update(uint32_t crc, std::span<const uint8_t> bytes) const {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left >= kSlices) {
      if (const size_t run = RunAt(at, left); run >= kShortestRun) {
        crc = Repeated(crc, *at, run);
        at += run;
        left -= run;
        continue;
      }
      uint32_t words[kSlices / 4];
      std::memcpy(words, at, sizeof words);
      words[0] ^= crc;
      crc = 0;
      for (size_t k = 0; k < kSlices; ++k) {
        const auto byte = static_cast<uint8_t>(words[k / 4] >> (8 * (k % 4)));
        crc ^= slices_[kSlices - 1 - k][byte];
      }
      at += kSlices;
      left -= kSlices;
    }
    for (; left > 0; --left) crc = Step(crc, *at++);
    return crc;
  }

 private:
  static constexpr size_t kSlices = 16;
  // Runs of up to 2^kRunLevels - 1 bytes are taken whole; a longer one is several runs.
  static constexpr size_t kRunLevels = 24;
  static constexpr size_t kLongestRun = (size_t{1} << kRunLevels) - 1;
  // Shorter runs are sliced: a run costs a few hundred steps of its own.
  static constexpr size_t kShortestRun = 256;
  // A linear map of a CRC: the image of each of its bits.
  using Map = std::array<uint32_t, 32>;

  constexpr uint32_t Step(uint32_t crc, uint8_t byte) const {
    return slices_[0][(crc ^ byte) & 0xFF] ^ (crc >> 8);
  }

  static constexpr uint32_t Apply(const Map& map, uint32_t value) {
    uint32_t image = 0;
    for (uint32_t bit = 0; value != 0; ++bit, value >>= 1) {
      if ((value & 1) != 0) image ^= map[bit];
    }
    return image;
  }

  // How many bytes from `at` repeat its first, at most kLongestRun (0 when the first 16 do not).
  static size_t RunAt(const uint8_t* at, size_t left) {
    left = left < kLongestRun ? left : kLongestRun;
    const uint64_t pattern = 0x0101010101010101ull * at[0];
    uint64_t word = 0;
    size_t run = 0;
    while (run + sizeof word <= left) {
      std::memcpy(&word, at + run, sizeof word);
      if (word != pattern) break;
      run += sizeof word;
    }
    if (run < kSlices) return 0;
    while (run < left && at[run] == at[0]) ++run;
    return run;
  }

  // The CRC after `count` bytes of `byte`: the step is the CRC's map plus the byte's value, so
  // after n bytes the CRC is powers(n) of it plus sums(n) of the byte's value.
  uint32_t Repeated(uint32_t crc, uint8_t byte, size_t count) const {
    const uint32_t value = slices_[0][byte];
    for (size_t j = 0; count != 0; ++j, count >>= 1) {
      if ((count & 1) != 0) crc = Apply(powers_[j], crc) ^ Apply(sums_[j], value);
    }
    return crc;
  }

  std::array<std::array<uint32_t, 256>, kSlices> slices_{};
  std::array<Map, kRunLevels> powers_{};  // the CRC's map over 2^j bytes
  std::array<Map, kRunLevels> sums_{};    // the sum of its powers 0 to 2^j - 1
};

// The CRC-32 of zip, gzip and Ethernet.
inline constexpr SlicedCrc<0xFF> kCrc32;

// The CRC-32 of the bytes before `bytes`, `crc` (0 for none), carried on over them (as zlib's
// crc32 does).
inline uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
  return ~kCrc32.Update(~crc, bytes);
}

inline uint32_t Crc32(std::span<const uint8_t> bytes) {
  return Crc32Update(0, bytes);
}

}  // namespace tagmora
