#pragma once
// What a host path names, as far as choosing a printer destination needs to know.
#include <string>

namespace tagmora {

enum class HostPathKind { Missing, RegularFile, Directory, CharacterDevice, Fifo, Other };

// Follows symbolic links; a dangling link is Missing.
HostPathKind KindOfHostPath(const std::string& path);

}  // namespace tagmora
