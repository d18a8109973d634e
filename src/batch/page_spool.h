#pragma once
// Filled pages put aside until the run prints them, kept in a temporary file (ByteSpool) so that
// a run of thousands of disks holds one page in memory, not all of them. A page comes back as it
// went in, every entry whole.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/label_page.h"
#include "platform/host/byte_spool.h"

namespace tagmora {

class PageSpool {
 public:
  void Add(const LabelPage& page);
  size_t Count() const { return ends_.size(); }
  // Page `index` (0-based, in the order added); nothing when its bytes could not be read back
  // whole.
  std::optional<LabelPage> Page(size_t index) const;

  // A page as Add keeps it, and back; nothing for bytes that are not one whole page.
  static std::string PageBytes(const LabelPage& page);
  static std::optional<LabelPage> PageOf(std::string_view bytes);

 private:
  ByteSpool bytes_;
  std::vector<size_t> ends_;  // where each page's bytes end
};

}  // namespace tagmora
