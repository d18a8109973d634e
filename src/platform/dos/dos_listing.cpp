#include "platform/dos/dos_listing.h"

#include <utility>

#include "platform/dos_errors.h"

namespace tagmora {
namespace {

bool IsHidden(std::string_view hostName) {
  return !hostName.empty() && hostName.front() == '.';
}

}  // namespace

ShortNameTable::TildeNameSource TildeNamesOf(const DosDrive& drive, const std::string& hostPath,
                                             const std::unique_ptr<NameReader>& reader) {
  return [drive, hostPath, &reader](std::shared_ptr<const NameSet>& tildeNames) {
    DirectoryStamp now;
    if (reader && reader->Stamp(now)) {
      tildeNames = drive.tildeNames.Find(drive.letter, hostPath, now);
      if (tildeNames) return 0;
    }
    std::unique_ptr<NameReader> fresh;
    if (const int code = drive.host.OpenDirectory(hostPath, fresh); code != 0) return code;
    // Stamped before the read, so that a change made while it reads shows in a later stamp.
    DirectoryStamp readFrom;
    const bool stamped = fresh->Stamp(readFrom);
    auto names = std::make_shared<NameSet>();
    std::string_view name;
    int code = 0;
    while ((code = fresh->Next(name)) == 0) AddTildeName(name, *names);
    if (code != kNoMoreFiles) return code;
    if (stamped) drive.tildeNames.Keep(drive.letter, hostPath, readFrom, names);
    tildeNames = std::move(names);
    return 0;
  };
}

int FindHostName(const DosDrive& drive, const std::string& hostPath, const Text& dosName,
                 std::string& hostName) {
  std::unique_ptr<NameReader> reader;
  if (const int code = drive.host.OpenDirectory(hostPath, reader); code != 0) return code;
  // Only a name holding "~" can be an alias; any other is the first valid short name that
  // upper-cases to it, and no alias need be made to find it.
  const bool mayBeAlias = dosName.find('~') != Text::npos;
  ShortNameTable names(TildeNamesOf(drive, hostPath, reader));
  std::string_view name;
  int code = 0;
  while ((code = reader->Next(name)) == 0) {
    Text candidate;
    if (!mayBeAlias) {
      candidate = ValidShortName(HostNameToCp437(name));
    } else if (code = names.Next(name, candidate); code != 0) {
      return code;
    }
    if (candidate == dosName) {
      hostName = std::string(name);
      return 0;
    }
  }
  return code == kNoMoreFiles ? kPathNotFound : code;
}

DirectoryListing::DirectoryListing(const DosDrive& drive, HostDirectory directory, std::string_view mask,
                                   uint8_t attributes)
    : drive_(drive),
      directory_(std::move(directory)),
      mask_(mask),
      attributes_(attributes),
      names_(TildeNamesOf(drive_, directory_.hostPath, reader_)),
      dotEntriesLeft_(directory_.isRoot ? 0 : 2) {}

int DirectoryListing::Open() {
  return drive_.host.OpenDirectory(directory_.hostPath, reader_);
}

int DirectoryListing::Next(SearchRecord& record) {
  while (dotEntriesLeft_ > 0) {
    const Text name = dotEntriesLeft_-- == 2 ? "." : "..";
    if ((attributes_ & kAttrDirectory) != 0 && mask_.Matches(name)) {
      record = {kAttrDirectory, directory_.entry.dosDateTime, 0, name};
      hostName_.clear();
      return 0;
    }
  }
  while (reader_) {
    std::string_view hostName;
    Text dosName;
    int code = reader_->Next(hostName);
    // Every name takes its DOS name, listed or not, so that aliases come out the same
    // whatever the mask.
    if (code == 0) code = names_.Next(hostName, dosName);
    if (code != 0) {
      reader_.reset();
      return code;
    }
    const bool hidden = IsHidden(hostName);
    if ((hidden && (attributes_ & kAttrHidden) == 0) || !mask_.Matches(dosName)) continue;
    HostEntry entry;
    if (!drive_.host.Stat(directory_.hostPath, hostName, entry)) continue;
    if (entry.isDirectory && (attributes_ & kAttrDirectory) == 0) continue;
    uint8_t attribute =
        entry.isDirectory ? kAttrDirectory : (kAttrArchive | (entry.readOnly ? kAttrReadOnly : 0));
    if (hidden) attribute |= kAttrHidden;
    record = {attribute, entry.dosDateTime, entry.isDirectory ? 0 : entry.size, std::move(dosName)};
    hostName_ = hostName;
    return 0;
  }
  return kNoMoreFiles;
}

}  // namespace tagmora
