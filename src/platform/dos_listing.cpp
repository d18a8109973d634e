#include "platform/dos_listing.h"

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

int ReserveNames(Drive& drive, const std::string& hostPath, ShortNameTable& table) {
  return drive.ListNames(hostPath, [&](std::string_view name) { table.Reserve(name); });
}

int FindHostName(Drive& drive, const std::string& hostPath, const Text& dosName, std::string& hostName) {
  ShortNameTable table;
  int code = ReserveNames(drive, hostPath, table);
  if (code != 0) return code;
  bool found = false;
  code = drive.ListNames(hostPath, [&](std::string_view name) {
    if (!found && table.Assign(name) == dosName) {
      found = true;
      hostName = std::string(name);
    }
  });
  if (code != 0) return code;
  return found ? 0 : kPathNotFound;
}

DirectoryListing::DirectoryListing(Drive& drive, HostDirectory directory, std::string_view mask,
                                   uint8_t attributes)
    : drive_(drive),
      directory_(std::move(directory)),
      mask_(mask),
      attributes_(attributes),
      dotEntriesLeft_(directory_.isRoot ? 0 : 2) {}

int DirectoryListing::Open() {
  return ReserveNames(drive_, directory_.hostPath, names_);
}

int DirectoryListing::Refill() {
  size_t index = 0;
  bool full = false;
  const int code = drive_.ListNames(directory_.hostPath, [&](std::string_view name) {
    if (full || index++ < resumeAt_) return;
    // Every name takes its DOS name in order, listed or not, so aliases stay the same.
    Text dosName = names_.Assign(name);
    resumeAt_ = index;
    if (IsHidden(name) && (attributes_ & kAttrHidden) == 0) return;
    if (!mask_.Matches(dosName)) return;
    pending_.push_back({std::string(name), std::move(dosName)});
    full = pending_.size() >= kReadAhead;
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
