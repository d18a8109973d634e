#include "platform/dos/dos_tilde_cache.h"

#include <algorithm>
#include <utility>

namespace tagmora {
namespace {

bool Settled(const DirectoryStamp& stamp) {
  const HostTime lastChange = std::max(stamp.modified, stamp.statusChanged);
  const HostTime settledAt{lastChange.seconds + TildeNameCache::kSettleSeconds, lastChange.nanoseconds};
  return stamp.readAt >= settledAt;
}

}  // namespace

void TildeNameCache::Drop(char drive, const std::string& hostPath) {
  std::erase_if(kept_, [&](const Kept& kept) { return kept.drive == drive && kept.hostPath == hostPath; });
}

std::shared_ptr<const NameSet> TildeNameCache::Find(char drive, const std::string& hostPath,
                                                    const DirectoryStamp& current) {
  const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
    return kept.drive == drive && kept.hostPath == hostPath;
  });
  if (it == kept_.end()) return nullptr;
  if (!it->stamp.SameState(current)) {
    kept_.erase(it);
    return nullptr;
  }
  std::rotate(it, it + 1, kept_.end());
  return kept_.back().names;
}

void TildeNameCache::Keep(char drive, const std::string& hostPath, const DirectoryStamp& stamp,
                          std::shared_ptr<const NameSet> names) {
  Drop(drive, hostPath);
  if (!Settled(stamp)) return;
  if (kept_.size() == kDirectories) kept_.erase(kept_.begin());
  kept_.push_back({drive, hostPath, stamp, std::move(names)});
}

}  // namespace tagmora
