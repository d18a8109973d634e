#include "platform/images/file_source.h"

#include <algorithm>
#include <cstring>

namespace tagmora {
namespace {

// Runs kept at most (2 MB): a walk over a large volume's directories drops them all and reads on.
constexpr size_t kKeptRuns = 64;

}  // namespace

const std::vector<uint8_t>* FileSectorSource::Run(uint64_t index, int& code) {
  if (const auto kept = runs_.find(index); kept != runs_.end()) return &kept->second;
  if (runs_.size() == kKeptRuns) runs_.clear();
  const uint64_t start = index * kRunBytes;
  std::vector<uint8_t> run(static_cast<size_t>(std::min(kRunBytes, file_->Size() - start)));
  code = file_->Read(start, run.data(), run.size());
  if (code != 0) return nullptr;
  return &runs_.emplace(index, std::move(run)).first->second;
}

int FileSectorSource::Read(uint64_t offset, uint8_t* into, size_t length) {
  const uint64_t size = file_->Size();
  if (offset > size || length > size - offset) return kSectorNotFound;
  while (length > 0) {
    int code = 0;
    const std::vector<uint8_t>* run = Run(offset / kRunBytes, code);
    if (run == nullptr) return code;
    const size_t at = static_cast<size_t>(offset % kRunBytes);
    // A file that shrank since it was opened leaves a run shorter than the size said.
    if (at >= run->size()) return kSectorNotFound;
    const size_t part = std::min(length, run->size() - at);
    std::memcpy(into, run->data() + at, part);
    into += part;
    offset += part;
    length -= part;
  }
  return 0;
}

}  // namespace tagmora
