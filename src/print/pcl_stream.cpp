#include "print/pcl_stream.h"

#include <algorithm>

namespace tagmora {

void PclStream::Append(std::string_view text) {
  if (text.empty()) return;
  data_.append(text.substr(0, kTextMax));
  ends_.push_back(data_.size());
}

void PclStream::Append(const PclStream& other) {
  const size_t base = data_.size();
  data_ += other.data_;
  for (const size_t end : other.ends_) ends_.push_back(base + end);
}

void PclStream::Clear() {
  data_.clear();
  ends_.clear();
}

size_t PclStream::TextEndAfter(size_t offset) const {
  const auto it = std::upper_bound(ends_.begin(), ends_.end(), offset);
  return it == ends_.end() ? data_.size() : *it;
}

}  // namespace tagmora
