#pragma once
// The names disk images go by, in any case, after at least one other character: a raw image
// (.img .ima .vfd .dsk .flp .144), an image file of one of the formats (.imd .td0 .cqm), and
// the archives and compressed streams images come in (.zip .7z .gz .xz .bz2).
#include <string_view>

namespace tagmora {

bool HasDiskImageEnding(std::string_view name);
bool HasArchiveEnding(std::string_view name);

}  // namespace tagmora
