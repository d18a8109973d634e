#include "platform/host_path.h"

#include <sys/stat.h>

namespace tagmora {

HostPathKind KindOfHostPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return HostPathKind::Missing;
  if (S_ISREG(st.st_mode)) return HostPathKind::RegularFile;
  if (S_ISDIR(st.st_mode)) return HostPathKind::Directory;
  if (S_ISCHR(st.st_mode)) return HostPathKind::CharacterDevice;
  if (S_ISFIFO(st.st_mode)) return HostPathKind::Fifo;
  return HostPathKind::Other;
}

}  // namespace tagmora
