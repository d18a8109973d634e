#include "batch/page_spool.h"

#include <algorithm>
#include <string>

namespace tagmora {
namespace {

void PutText(std::string& out, const Text& text) {
  const auto length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
  out += static_cast<char>(length & 0xFF);
  out += static_cast<char>(length >> 8);
  out.append(text, 0, length);
}

// Reads what PutText wrote, from `at` on.
Text TakeText(const std::string& in, size_t& at) {
  const size_t length = static_cast<uint8_t>(in[at]) | static_cast<size_t>(static_cast<uint8_t>(in[at + 1]))
                                                           << 8;
  Text text = in.substr(at + 2, length);
  at += 2 + length;
  return text;
}

}  // namespace

void PageSpool::Add(const LabelPage& page) {
  std::string out;
  out += static_cast<char>(page.currentIndex);
  out += static_cast<char>(page.hasFilledLabels ? 1 : 0);
  for (const LabelEntry& entry : page.entries) {
    out += static_cast<char>(entry.filled ? 1 : 0);
    out += static_cast<char>(entry.separator);
    PutText(out, entry.title);
    PutText(out, entry.comment);
    for (size_t j = 0; j < entry.names.size(); ++j) {
      PutText(out, entry.names[j]);
      out += static_cast<char>(entry.isDirectory[j] ? 1 : 0);
    }
  }
  bytes_.Append({reinterpret_cast<const uint8_t*>(out.data()), out.size()});
  ends_.push_back(bytes_.Size());
}

LabelPage PageSpool::Page(size_t index) const {
  const size_t from = index == 0 ? 0 : ends_[index - 1];
  std::string in(ends_[index] - from, '\0');
  bytes_.ReadAt(from, {reinterpret_cast<uint8_t*>(in.data()), in.size()});
  LabelPage page;
  size_t at = 0;
  page.currentIndex = static_cast<int8_t>(in[at++]);
  page.hasFilledLabels = in[at++] != 0;
  for (LabelEntry& entry : page.entries) {
    entry.filled = in[at++] != 0;
    entry.separator = static_cast<uint8_t>(in[at++]);
    entry.title = TakeText(in, at);
    entry.comment = TakeText(in, at);
    for (size_t j = 0; j < entry.names.size(); ++j) {
      entry.names[j] = TakeText(in, at);
      entry.isDirectory[j] = in[at++] != 0;
    }
  }
  return page;
}

}  // namespace tagmora
