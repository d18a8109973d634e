#include "platform/dos/dos_path.h"

#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_name.h"
#include "platform/dos_errors.h"

namespace tagmora {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// One directory name of a path, upper-cased and cut to 8.3; false when DOS would refuse it.
bool ParseDirectoryName(std::string_view raw, Text& name) {
  const size_t dot = raw.find('.');
  std::string_view base = raw.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : raw.substr(dot + 1);
  if (base.empty()) return false;
  if (!AllDosNameChars(base) || !AllDosNameChars(extension)) return false;
  name = DosUpper(base.substr(0, 8));
  if (!extension.empty()) name.append(1, '.').append(DosUpper(extension.substr(0, 3)));
  return true;
}

}  // namespace

int ParseSearchSpec(std::string_view spec, SearchPath& path) {
  path = SearchPath();
  if (spec.size() < 2 || spec[1] != ':') return kInvalidDrive;
  const auto letter = static_cast<char>(DosUpper(static_cast<uint8_t>(spec[0])));
  if (letter < 'A' || letter > 'Z') return kInvalidDrive;
  path.drive = letter;

  std::string_view rest = spec.substr(2);
  if (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  while (true) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end == rest.size()) break;
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (part == ".") continue;
    if (part == "..") {
      if (path.directories.empty()) return kPathNotFound;
      path.directories.pop_back();
      continue;
    }
    Text name;
    if (!ParseDirectoryName(part, name)) return kPathNotFound;
    path.directories.push_back(std::move(name));
  }
  path.mask = Text(rest);
  return 0;
}

int ResolveDirectory(const DosDrive& drive, const std::vector<Text>& directories, HostDirectory& found) {
  found = HostDirectory();
  for (const Text& wanted : directories) {
    std::string hostName;
    const int code = FindHostName(drive, found.hostPath, wanted, hostName);
    if (code != 0) return code;
    HostEntry entry;
    if (!drive.host.Stat(found.hostPath, hostName, entry) || !entry.isDirectory) return kPathNotFound;
    found.hostPath = found.isRoot ? hostName : found.hostPath + "/" + hostName;
    found.isRoot = false;
    found.entry = entry;
  }
  return 0;
}

}  // namespace tagmora
