#pragma once
// Names in natural order, as `ls -v` sorts a box of images (and an archive's images are given):
// a run of digits counts as its number, so disk2 comes before disk10.
#include <string_view>

namespace tagmora {

// a before b: runs of digits compared by their value, everything else byte by byte; names that
// are equal so (disk01, disk1) in byte order.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace tagmora
