/*
 * Computes SHA-256 and SHA-1 over bytes that arrive in pieces of whatever length. The shared base
 * cuts them into blocks and hands each full one to the algorithm's own Block, which folds it into
 * state_. Finish sends the padding down the same path, then writes the state out big-endian. As
 * nothing here sets the state back afterwards, an object serves one message: its Add calls in
 * order, then Finish once.
 */
#include "platform/images/digests.h"

#include <algorithm>
#include <bit>

namespace tagmora {
namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Shifts give the same word on a host of either byte order and need no alignment of `at`; widening
// first keeps a high byte out of int's sign bit.
uint32_t BigEndian(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

void PutBigEndian(uint32_t value, uint8_t* at) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

}  // namespace

void BlockDigest::Add(std::span<const uint8_t> bytes) {
  totalBytes_ += bytes.size();
  size_t at = 0;
  // Bytes kept from earlier calls go first: with 60 pending and 10 new, 4 complete the block and
  // the other 6 become the new pending bytes.
  if (pendingBytes_ > 0) {
    const size_t taken = std::min(bytes.size(), pending_.size() - pendingBytes_);
    std::copy_n(bytes.data(), taken, pending_.data() + pendingBytes_);
    pendingBytes_ += taken;
    at = taken;
    // Without this return, the lines at the end would set the count to 0 and lose what has been
    // gathered.
    if (pendingBytes_ < pending_.size()) return;
    Block(pending_.data());
    pendingBytes_ = 0;
  }
  // Full blocks are hashed where they lie; only the rest, shorter than a block, is copied.
  for (; bytes.size() - at >= pending_.size(); at += pending_.size()) Block(bytes.data() + at);
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), pending_.data());
  pendingBytes_ = bytes.size() - at;
}

void BlockDigest::Pad() {
  std::array<uint8_t, 72> tail{};
  tail[0] = 0x80;
  const size_t used = totalBytes_ % 64;
  // The marker, the zeros and the 8-byte length must end on a 64-byte boundary. With 3 bytes used,
  // 52 zeros make 3 + 1 + 52 + 8 = 64; with 56 the length no longer fits, so 63 zeros fill a
  // second block, and the tail's 72 bytes are all needed.
  const size_t zeros = (used < 56 ? 56 - used : 120 - used) - 1;
  // Taken before Add, which counts the padding into totalBytes_ too.
  const uint64_t bits = totalBytes_ * 8;
  for (size_t i = 0; i < 8; ++i) tail[1 + zeros + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Add(std::span<const uint8_t>(tail.data(), zeros + 9));
}

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {
}

void Sha256::Block(const uint8_t* block) {
  std::array<uint32_t, 64> w{};
  for (size_t i = 0; i < 16; ++i) w[i] = BigEndian(block + 4 * i);
  for (size_t i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (size_t i = 0; i < 64; ++i) {
    const uint32_t t1 =
        h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const uint32_t t2 =
        (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Moved from the last to the first, so that each takes its neighbour's value before that is
    // overwritten.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Added to the old state, not put in its place: this chains each block to those before it. Sums
  // wrap at 32 bits, as the algorithm requires.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

Sha256Digest Sha256::Finish() {
  Pad();
  Sha256Digest out{};
  for (size_t i = 0; i < state_.size(); ++i) PutBigEndian(state_[i], out.data() + 4 * i);
  return out;
}

Sha1::Sha1() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void Sha1::Block(const uint8_t* block) {
  std::array<uint32_t, 80> w{};
  for (size_t i = 0; i < 16; ++i) w[i] = BigEndian(block + 4 * i);
  // The rotation by one bit is what sets SHA-1 apart from SHA-0.
  for (size_t i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (size_t i = 0; i < 80; ++i) {
    uint32_t f = 0, k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    // Needs all five old values, so it is worked out before they shift.
    const uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

Sha1Digest Sha1::Finish() {
  Pad();
  Sha1Digest out{};
  for (size_t i = 0; i < state_.size(); ++i) PutBigEndian(state_[i], out.data() + 4 * i);
  return out;
}

}  // namespace tagmora
