#include "platform/images/lzhuf.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tagmora {
namespace {

constexpr int kWindow = 4096;
constexpr int kLongestMatch = 60;
constexpr int kThreshold = 2;                             // a match is longer than this
constexpr int kCodes = 256 - kThreshold + kLongestMatch;  // the literals, then the match lengths
constexpr int kNodes = kCodes * 2 - 1;
constexpr int kRoot = kNodes - 1;
constexpr unsigned kMostFrequent = 0x8000;  // the tree is rebuilt with halved counts at this

// The fixed code of a match position's upper 6 bits, as the table its first 8 bits index: the
// upper bits, and how many bits the code takes (3 for 0, then 4, 5, 6, 7 and 8 for the rest).
struct PositionCodes {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> length{};
};
constexpr PositionCodes MakePositionCodes() {
  struct Group {
    int codes, bits;
  };
  constexpr Group kGroups[] = {{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}};
  PositionCodes table;
  int index = 0, upper = 0;
  for (const Group& group : kGroups) {
    for (int code = 0; code < group.codes; ++code, ++upper) {
      for (int n = 0; n < 1 << (8 - group.bits); ++n, ++index) {
        table.upper[index] = static_cast<uint8_t>(upper);
        table.length[index] = static_cast<uint8_t>(group.bits);
      }
    }
  }
  return table;
}
constexpr PositionCodes kPositionCodes = MakePositionCodes();

class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> packed) : packed_(packed) { StartTree(); }

  // The next literal or match length code; false at the end of the input.
  bool NextCode(int& code) {
    int node = son_[kRoot];
    while (node < kNodes) {
      int bit = 0;
      if (!Bit(bit)) return false;
      node = son_[node + bit];
    }
    code = node - kNodes;
    Update(code);
    return true;
  }

  // How far back a match starts, less one.
  bool NextPosition(int& position) {
    int first = 0;
    for (int i = 0; i < 8; ++i) {
      int bit = 0;
      if (!Bit(bit)) return false;
      first = first << 1 | bit;
    }
    int low = first;
    for (int i = 2; i < kPositionCodes.length[first]; ++i) {
      int bit = 0;
      if (!Bit(bit)) return false;
      low = low << 1 | bit;
    }
    position = kPositionCodes.upper[first] << 6 | (low & 0x3F);
    return true;
  }

 private:
  bool Bit(int& bit) {
    if (bitAt_ == packed_.size() * 8) return false;
    bit = packed_[bitAt_ / 8] >> (7 - bitAt_ % 8) & 1;
    ++bitAt_;
    return true;
  }

  void StartTree() {
    for (int i = 0; i < kCodes; ++i) {
      freq_[i] = 1;
      son_[i] = i + kNodes;
      parent_[i + kNodes] = i;
    }
    for (int i = 0, j = kCodes; j <= kRoot; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    freq_[kNodes] = 0xFFFF;  // stops the search for a node to swap with
    parent_[kRoot] = 0;
  }

  // Halves the counts and builds the tree again, the leaves in order of their counts.
  void Rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
      if (son_[i] >= kNodes) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        ++j;
      }
    }
    for (int i = 0, n = kCodes; n < kNodes; i += 2, ++n) {
      const unsigned sum = freq_[i] + freq_[i + 1];
      int k = n - 1;
      while (k >= 0 && sum < freq_[k]) --k;
      ++k;
      std::memmove(&freq_[k + 1], &freq_[k], sizeof freq_[0] * (n - k));
      freq_[k] = sum;
      std::memmove(&son_[k + 1], &son_[k], sizeof son_[0] * (n - k));
      son_[k] = i;
    }
    for (int i = 0; i < kNodes; ++i) {
      const int k = son_[i];
      parent_[k] = i;
      if (k < kNodes) parent_[k + 1] = i;
    }
  }

  // Counts one more of `code` and keeps the tree ordered by count.
  void Update(int code) {
    if (freq_[kRoot] == kMostFrequent) Rebuild();
    int c = parent_[code + kNodes];
    do {
      const unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        --l;
        freq_[c] = freq_[l];
        freq_[l] = k;
        const int i = son_[c];
        parent_[i] = l;
        if (i < kNodes) parent_[i + 1] = l;
        const int j = son_[l];
        son_[l] = i;
        parent_[j] = c;
        if (j < kNodes) parent_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
      c = parent_[c];
    } while (c != 0);
  }

  std::span<const uint8_t> packed_;
  size_t bitAt_ = 0;
  std::array<unsigned, kNodes + 1> freq_{};
  std::array<int, kNodes + kCodes> parent_{};
  std::array<int, kNodes> son_{};
};

}  // namespace

bool ExpandLzhuf(std::span<const uint8_t> packed, size_t limit, std::vector<uint8_t>& out) {
  out.clear();
  // The packed tracks of a diskette grow some tenfold; more is still read, the vector growing.
  out.reserve(std::min(limit, packed.size() * 10));
  Decoder decoder(packed);
  std::array<uint8_t, kWindow> window;
  window.fill(' ');
  int at = kWindow - kLongestMatch;
  const auto put = [&](uint8_t byte) {
    if (out.size() == limit) return false;
    out.push_back(byte);
    window[static_cast<size_t>(at)] = byte;
    at = (at + 1) & (kWindow - 1);
    return true;
  };
  int code = 0;
  while (decoder.NextCode(code)) {
    if (code < 256) {
      if (!put(static_cast<uint8_t>(code))) return false;
      continue;
    }
    int position = 0;
    if (!decoder.NextPosition(position)) break;
    const int from = (at - position - 1) & (kWindow - 1);
    const int length = code - 255 + kThreshold;
    for (int k = 0; k < length; ++k) {
      if (!put(window[static_cast<size_t>((from + k) & (kWindow - 1))])) return false;
    }
  }
  return true;
}

}  // namespace tagmora
