#include "platform/dos_search.h"

namespace tagmora {

// First cut so the program links; the real listing follows.
class DirectoryListing {};

DirectorySearch::DirectorySearch(Platform& platform, DosState& dos) : platform_(platform), dos_(dos) {}
DirectorySearch::~DirectorySearch() = default;

int DirectorySearch::Finish(int code) {
  dos_.dosError = code;
  return code;
}

int DirectorySearch::FindFirst(std::string_view, uint8_t, SearchRecord&) {
  listing_.reset();
  (void)platform_;
  return Finish(15);
}

int DirectorySearch::FindNext(SearchRecord&) { return Finish(18); }

}  // namespace tagmora
