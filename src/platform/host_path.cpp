#include "platform/host_path.h"

#include <sys/stat.h>

#include "platform/link_policy.h"

namespace tagmora {

HostPathKind KindOfHostPath(const std::string& path) {
  const std::optional<std::string> target = FollowTrustedLinks(path);
  if (!target) return HostPathKind::UntrustedLink;
  struct stat st {};
  if (stat(target->c_str(), &st) != 0) return HostPathKind::Missing;
  if (S_ISREG(st.st_mode)) return HostPathKind::RegularFile;
  if (S_ISDIR(st.st_mode)) return HostPathKind::Directory;
  if (S_ISCHR(st.st_mode)) return HostPathKind::CharacterDevice;
  if (S_ISFIFO(st.st_mode)) return HostPathKind::Fifo;
  return HostPathKind::Other;
}

}  // namespace tagmora
