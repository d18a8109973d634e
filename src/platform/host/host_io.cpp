#include "platform/host/host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/natural_order.h"
#include "platform/dos_errors.h"
#include "platform/host/host_file_store.h"
#include "platform/host/host_path.h"

namespace tagmora {
int ListFolderFiles(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    const std::string name = entry->d_name;
    if (KindOfHostPath(prefix + name) == HostPathKind::RegularFile) names.push_back(name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end(), NaturalLess);
  return 0;
}

int ReadFileStart(const std::string& path, void* buffer, size_t size, size_t& got) {
  got = 0;
  // Not blocking, and checked once open: a FIFO in the file's place must not hold the run.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  const int code = ReadFully(fd, buffer, size, got);
  close(fd);
  return code;
}

WholeFile ReadFileInPieces(const std::string& path, size_t limit,
                           const std::function<void(std::string_view piece)>& take) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? WholeFile::Missing : WholeFile::Unreadable;
  struct stat info {};
  WholeFile outcome = WholeFile::Read;
  if (fstat(fd, &info) != 0) {
    outcome = WholeFile::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    outcome = WholeFile::NotRegularFile;
  } else if (static_cast<uintmax_t>(info.st_size) > limit) {
    outcome = WholeFile::TooLarge;
  } else {
    // Read to its end, however long it has grown since fstat looked.
    std::vector<char> piece(size_t{64} * 1024);
    size_t read = 0;
    while (outcome == WholeFile::Read) {
      const ssize_t n = ::read(fd, piece.data(), piece.size());
      if (n == 0) break;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        outcome = WholeFile::Unreadable;
      } else if (read + static_cast<size_t>(n) > limit) {
        outcome = WholeFile::TooLarge;
      } else {
        read += static_cast<size_t>(n);
        take({piece.data(), static_cast<size_t>(n)});
      }
    }
  }
  close(fd);
  return outcome;
}

WholeFile ReadWholeFile(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  const WholeFile outcome =
      ReadFileInPieces(path, limit, [&](std::string_view piece) { bytes.append(piece); });
  if (outcome != WholeFile::Read) bytes.clear();
  return outcome;
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

std::string LocaleAskedFor() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

bool NamesUtf8(std::string name) {
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

bool StreamsTakeUtf8() {
  locale_t asked = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (asked == static_cast<locale_t>(nullptr)) return NamesUtf8(LocaleAskedFor());
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, asked), "UTF-8") == 0;
  freelocale(asked);
  return utf8;
}

int MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return errno == EACCES || errno == EROFS ? kAccessDenied : kPathNotFound;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : kPathNotFound;
}

}  // namespace tagmora
