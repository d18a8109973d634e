#pragma once
// What a host path names, as far as choosing a printer destination needs to know.
#include <string>

namespace tagmora {

enum class HostPathKind { Missing, RegularFile, Directory, CharacterDevice, Fifo, Other, UntrustedLink };

// Follows symbolic links that link_policy.h allows (another user's link in a shared folder is
// UntrustedLink); a dangling link is Missing.
HostPathKind KindOfHostPath(const std::string& path);

}  // namespace tagmora
