#pragma once
// SHA-256 (FIPS 180-4) and SHA-1, fed bytes as they are read: the digest that tells one disk
// from another, and a file's digest for --digests. A digest costs no memory beyond its state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tagmora {

using Sha256Digest = std::array<uint8_t, 32>;
using Sha1Digest = std::array<uint8_t, 20>;

// What the two share: bytes taken in 64-byte blocks, and the end padded with a 1 bit, zeros and
// the length in bits, big-endian.
class BlockDigest {
 public:
  virtual ~BlockDigest() = default;
  void Add(std::span<const uint8_t> bytes);

 protected:
  // Adds the padding: the last blocks go through Block.
  void Pad();
  virtual void Block(const uint8_t* block) = 0;

 private:
  std::array<uint8_t, 64> pending_{};
  size_t pendingBytes_ = 0;
  uint64_t totalBytes_ = 0;
};

class Sha256 : public BlockDigest {
 public:
  Sha256();
  // The digest of every byte added; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Block(const uint8_t* block) override;

  std::array<uint32_t, 8> state_;
};

class Sha1 : public BlockDigest {
 public:
  Sha1();
  Sha1Digest Finish();

 private:
  void Block(const uint8_t* block) override;

  std::array<uint32_t, 5> state_;
};

}  // namespace tagmora
