#include "platform/dos_search.h"

#include "platform/dos_listing.h"
#include "platform/dos_path.h"

namespace tagmora {
namespace {

constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;

}  // namespace

DirectorySearch::DirectorySearch(DriveLetters& drives, DosState& dos) : drives_(drives), dos_(dos) {}
DirectorySearch::~DirectorySearch() = default;

int DirectorySearch::Finish(int code) {
  dos_.dosError = code;
  return code;
}

int DirectorySearch::FindFirst(std::string_view spec, uint8_t attributes, SearchRecord& record) {
  listing_.reset();
  SearchPath path;
  if (const int code = ParseSearchSpec(spec, path); code != 0) return Finish(code);
  Drive* host = drives_.DriveFor(path.drive);
  if (host == nullptr) return Finish(kInvalidDrive);
  const DosDrive drive{*host, path.drive, tildeNames_};
  HostDirectory directory;
  if (const int code = ResolveDirectory(drive, path.directories, directory); code != 0) return Finish(code);
  auto listing = std::make_unique<DirectoryListing>(drive, std::move(directory), path.mask, attributes);
  if (const int code = listing->Open(); code != 0) return Finish(code);
  listing_ = std::move(listing);
  return FindNext(record);
}

int DirectorySearch::FindNext(SearchRecord& record) {
  if (!listing_) return Finish(kNoMoreFiles);
  return Finish(listing_->Next(record));
}

}  // namespace tagmora
