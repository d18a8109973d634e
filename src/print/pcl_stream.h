#pragma once
// A page's printer bytes as data: the texts the printing code composed, in order, kept with
// their boundaries. A text is what the printer once got in one piece (a command, a label's
// title, a name cell); it holds at most 40 characters, as the printer writer always cut it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagmora {

class PclStream {
 public:
  static constexpr size_t kTextMax = 40;

  // Adds one text, cut to 40 characters; an empty text adds nothing.
  void Append(std::string_view text);
  // Adds every text of `other` after this stream's own.
  void Append(const PclStream& other);
  void Clear();

  const std::string& Data() const { return data_; }
  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size()};
  }
  size_t Size() const { return data_.size(); }
  // The texts' end offsets, ascending; the last is Size().
  const std::vector<size_t>& TextEnds() const { return ends_; }
  // The end offset of the text that holds byte `offset` (Size() at or past the end).
  size_t TextEndAfter(size_t offset) const;

 private:
  std::string data_;
  std::vector<size_t> ends_;
};

}  // namespace tagmora
