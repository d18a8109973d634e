#include "platform/dos_listing.h"

#include <utility>
#include <vector>

namespace tagmora {
namespace {

constexpr int kNoMoreFiles = 18;
constexpr int kPathNotFound = 3;
// Matching entries read ahead per pass: a label's 45 entries take one pass.
constexpr size_t kReadAhead = 64;

bool IsHidden(std::string_view hostName) {
  return !hostName.empty() && hostName.front() == '.';
}

}  // namespace

int FindHostName(Drive& drive, const std::string& hostPath, const Text& dosName, std::string& hostName) {
  ShortNameTable table;
  bool found = false;
  // Names with aliases, kept only when the wanted name may be an alias.
  const bool mayBeAlias = dosName.find('~') != Text::npos;
  std::vector<std::pair<std::string, size_t>> aliased;
  size_t aliasIndex = 0;
  const int code = drive.ListNames(hostPath, [&](std::string_view name) {
    const Text own = table.Add(name);
    if (own.empty()) {
      if (mayBeAlias && !found) aliased.emplace_back(name, aliasIndex);
      ++aliasIndex;
    } else if (!found && own == dosName) {
      found = true;
      hostName = std::string(name);
    }
  });
  if (code != 0) return code;
  if (found) return 0;
  table.Seal();
  for (const auto& [name, index] : aliased) {
    if (table.Alias(name, index) == dosName) {
      hostName = name;
      return 0;
    }
  }
  return kPathNotFound;
}

DirectoryListing::DirectoryListing(Drive& drive, HostDirectory directory, std::string_view mask,
                                   uint8_t attributes)
    : drive_(drive),
      directory_(std::move(directory)),
      mask_(mask),
      attributes_(attributes),
      dotEntriesLeft_(directory_.isRoot ? 0 : 2) {}

bool DirectoryListing::Offer(std::string_view hostName, Text dosName, size_t aliasIndex) {
  const bool wanted = (!IsHidden(hostName) || (attributes_ & kAttrHidden) != 0) &&
                      (dosName.empty() || mask_.Matches(dosName));
  if (wanted) pending_.push_back({std::string(hostName), std::move(dosName), aliasIndex});
  return pending_.size() < kReadAhead;
}

int DirectoryListing::Open() {
  size_t index = 0;
  size_t aliasIndex = 0;
  bool full = false;
  const int code = drive_.ListNames(directory_.hostPath, [&](std::string_view name) {
    Text own = names_.Add(name);
    const size_t nameAlias = own.empty() ? aliasIndex++ : 0;
    ++index;
    if (full) return;
    full = !Offer(name, std::move(own), nameAlias);
    resumeAt_ = index;
  });
  if (code != 0) return code;
  names_.Seal();
  // The aliases are known now: drop the names whose alias the mask does not take.
  std::deque<Candidate> kept;
  for (Candidate& candidate : pending_) {
    if (candidate.dosName.empty()) candidate.dosName = names_.Alias(candidate.hostName, candidate.aliasIndex);
    if (mask_.Matches(candidate.dosName)) kept.push_back(std::move(candidate));
  }
  pending_.swap(kept);
  complete_ = !full;
  return 0;
}

int DirectoryListing::Refill() {
  size_t index = 0;
  size_t aliasIndex = 0;
  bool full = false;
  const int code = drive_.ListNames(directory_.hostPath, [&](std::string_view name) {
    if (full) return;
    Text dosName = names_.OwnName(name);
    if (dosName.empty()) dosName = names_.Alias(name, aliasIndex++);
    if (index++ < resumeAt_) return;
    resumeAt_ = index;
    // An empty name here is one the directory did not hold when it was first read.
    if (!dosName.empty()) full = !Offer(name, std::move(dosName), 0);
  });
  if (code != 0) return code;
  complete_ = !full;
  return 0;
}

int DirectoryListing::Next(SearchRecord& record) {
  while (dotEntriesLeft_ > 0) {
    const Text name = dotEntriesLeft_-- == 2 ? "." : "..";
    if ((attributes_ & kAttrDirectory) != 0 && mask_.Matches(name)) {
      record = {kAttrDirectory, directory_.entry.dosDateTime, 0, name};
      return 0;
    }
  }
  while (true) {
    if (pending_.empty()) {
      if (complete_) return kNoMoreFiles;
      if (const int code = Refill(); code != 0) {
        complete_ = true;
        return code;
      }
      continue;
    }
    const Candidate candidate = std::move(pending_.front());
    pending_.pop_front();
    HostEntry entry;
    if (!drive_.Stat(directory_.hostPath, candidate.hostName, entry)) continue;
    if (entry.isDirectory && (attributes_ & kAttrDirectory) == 0) continue;
    uint8_t attribute =
        entry.isDirectory ? kAttrDirectory : (kAttrArchive | (entry.readOnly ? kAttrReadOnly : 0));
    if (IsHidden(candidate.hostName)) attribute |= kAttrHidden;
    record = {attribute, entry.dosDateTime, entry.isDirectory ? 0 : entry.size, candidate.dosName};
    return 0;
  }
}

}  // namespace tagmora
