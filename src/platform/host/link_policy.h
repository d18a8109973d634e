#pragma once
// Which symbolic links the program follows to the files it writes (the print file and the
// settings file). The rule is the one Linux applies with fs.protected_symlinks, kept here
// whether or not that is on: a link that sits in a sticky, world-writable directory is followed
// only when it belongs to the user running the program or to the directory's owner. So a link
// another user planted in a shared, /tmp-like folder never leads a write into someone else's
// file, while a user's own link (settings kept elsewhere on purpose) keeps working.
#include <sys/types.h>

#include <optional>
#include <string>

namespace tagmora {

// Whether the link at `path` may be followed; true for a path that is no link or is not there.
bool MayFollowLink(const std::string& path);

// Where `path` leads once every link on the way (the link, the link it names, and so on) has
// been followed: the path itself when it is no link. Nothing when one of those links may not be
// followed, or the chain loops or runs longer than the kernel would follow.
[[nodiscard]] std::optional<std::string> FollowTrustedLinks(const std::string& path);

// open(2) of the file `path` leads to through trusted links only. A refused link fails with
// EACCES, touching nothing; a link put in the followed file's place after the check fails too
// (the final open does not follow links), also as EACCES.
[[nodiscard]] int OpenThroughTrustedLinks(const std::string& path, int flags, mode_t mode = 0);

}  // namespace tagmora
