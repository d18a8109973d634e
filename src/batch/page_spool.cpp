#include "batch/page_spool.h"

#include <algorithm>
#include <string>

namespace tagmora {
namespace {

void PutNumber(std::string& out, uint32_t number, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((number >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, const Text& text) {
  const size_t length = std::min<size_t>(text.size(), 0xFFFF);
  PutNumber(out, static_cast<uint32_t>(length), 2);
  out.append(text, 0, length);
}

// Reads what the Put functions wrote, each read held to the bytes there are.
class Taker {
 public:
  explicit Taker(std::string_view in) : in_(in) {}
  bool Whole() const { return ok_ && at_ == in_.size(); }
  uint32_t Number(int bytes) {
    uint32_t number = 0;
    if (!Has(static_cast<size_t>(bytes))) return 0;
    for (int i = 0; i < bytes; ++i)
      number |= static_cast<uint32_t>(static_cast<uint8_t>(in_[at_++])) << (8 * i);
    return number;
  }
  bool Flag() { return Number(1) != 0; }
  Text TakeText() {
    const size_t length = Number(2);
    if (!Has(length)) return Text();
    Text text(in_.substr(at_, length));
    at_ += length;
    return text;
  }

 private:
  bool Has(size_t count) {
    ok_ = ok_ && count <= in_.size() - at_;
    return ok_;
  }

  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string PageSpool::PageBytes(const LabelPage& page) {
  std::string out;
  PutNumber(out, static_cast<uint8_t>(page.currentIndex), 1);
  PutNumber(out, page.hasFilledLabels ? 1 : 0, 1);
  for (const LabelEntry& entry : page.entries) {
    PutNumber(out, entry.filled ? 1 : 0, 1);
    PutNumber(out, entry.separator, 1);
    PutText(out, entry.title);
    PutText(out, entry.comment);
    for (size_t j = 0; j < entry.names.size(); ++j) {
      PutText(out, entry.names[j]);
      PutNumber(out, entry.isDirectory[j] ? 1 : 0, 1);
    }
    PutNumber(out, static_cast<uint32_t>(entry.pastList), 4);
    PutNumber(out, entry.pastListOpen ? 1 : 0, 1);
  }
  return out;
}

std::optional<LabelPage> PageSpool::PageOf(std::string_view bytes) {
  Taker in(bytes);
  LabelPage page;
  page.currentIndex = static_cast<int8_t>(in.Number(1));
  page.hasFilledLabels = in.Flag();
  for (LabelEntry& entry : page.entries) {
    entry.filled = in.Flag();
    entry.separator = static_cast<uint8_t>(in.Number(1));
    entry.title = in.TakeText();
    entry.comment = in.TakeText();
    for (size_t j = 0; j < entry.names.size(); ++j) {
      entry.names[j] = in.TakeText();
      entry.isDirectory[j] = in.Flag();
    }
    entry.pastList = static_cast<int>(in.Number(4));
    entry.pastListOpen = in.Flag();
  }
  if (!in.Whole()) return std::nullopt;
  return page;
}

void PageSpool::Add(const LabelPage& page) {
  const std::string out = PageBytes(page);
  bytes_.Append({reinterpret_cast<const uint8_t*>(out.data()), out.size()});
  ends_.push_back(bytes_.Size());
}

std::optional<LabelPage> PageSpool::Page(size_t index) const {
  if (index >= ends_.size()) return std::nullopt;
  const size_t from = index == 0 ? 0 : ends_[index - 1];
  std::string in(ends_[index] - from, '\0');
  if (bytes_.ReadAt(from, {reinterpret_cast<uint8_t*>(in.data()), in.size()}) != in.size())
    return std::nullopt;
  return PageOf(in);
}

}  // namespace tagmora
