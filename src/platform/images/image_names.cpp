/*
 * Judges by the end of a file's name alone, without looking at its content, whether it is taken
 * for a disk image or an archive.
 */
#include "platform/image_names.h"

#include <algorithm>

#include "platform/text.h"

namespace tagmora {
namespace {

bool EndsWithOneOf(std::string_view name, std::initializer_list<std::string_view> endings) {
  return std::ranges::any_of(endings, [name](std::string_view ending) {
    // The name must be longer than the ending: ".img" alone does not count.
    return name.size() > ending.size() && EndsWithNoCase(name, ending);
  });
}

}  // namespace

bool HasDiskImageEnding(std::string_view name) {
  return EndsWithOneOf(name, {".img", ".ima", ".vfd", ".dsk", ".flp", ".144", ".imd", ".td0", ".cqm"});
}

bool HasArchiveEnding(std::string_view name) {
  return EndsWithOneOf(name, {".zip", ".7z", ".gz", ".xz", ".bz2"});
}

}  // namespace tagmora
