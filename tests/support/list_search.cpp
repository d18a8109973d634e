#include "support/list_search.h"

namespace tagmora::testing {

std::vector<Text> SearchListing::Names() const {
  std::vector<Text> names;
  for (const SearchRecord& record : records) names.push_back(record.name);
  return names;
}

SearchListing ListSearch(DirectorySearch& search, std::string_view spec, uint8_t attributes) {
  SearchListing listing;
  SearchRecord record;
  int code = listing.first = search.FindFirst(spec, attributes, record);
  for (int guard = 0; code == 0 && guard < 100000; ++guard) {
    listing.records.push_back(record);
    code = search.FindNext(record);
  }
  listing.last = code;
  return listing;
}

}  // namespace tagmora::testing
