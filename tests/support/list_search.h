#pragma once
// A directory search listed to its end, for tests that check what a drive reports.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos/dos_search.h"

namespace tagmora::testing {

struct SearchListing {
  int first = -1;  // what FindFirst returned
  std::vector<SearchRecord> records;
  int last = -1;  // the code that ended the listing; 0 when it had not ended after 100,000 entries

  std::vector<Text> Names() const;
};

// Find First with `spec` and `attributes`, then Find Next until a code other than 0 (or
// 100,000 entries: far more than any test directory holds, so a listing that does not end is
// a fault the test sees instead of a hang).
SearchListing ListSearch(DirectorySearch& search, std::string_view spec, uint8_t attributes);

}  // namespace tagmora::testing
