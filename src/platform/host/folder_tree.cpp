/*
 * Walks a host folder depth first, with a stack of pending folders instead of recursion, handing
 * the entries to the visitor while it gathers counts, sizes and one line per entry. The sorted
 * lines are hashed into the survey's digest at the end. A subfolder that cannot be listed, or that
 * was entered before, is counted as cut and the walk goes on; a failing root or a stop request
 * returns before the digest is set.
 */
#include "platform/host/folder_tree.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/dos/cp437.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos_errors.h"
#include "platform/images/crc32.h"
#include "platform/images/digests.h"

namespace tagmora {
namespace {

constexpr uint8_t kEveryEntry = kAttrHidden | kAttrSystem | kAttrDirectory;

struct PendingFolder {
  HostDirectory directory;
  // Empty for the root, so its entries get paths such as \DOS.
  Text path;
  int depth;
};

// An entry as the folder's digest takes it: every field that tells it, in a form no two
// different entries share.
std::string ListingLine(const TreeEntry& entry) {
  std::string line = entry.path;
  line += '\0';
  line += entry.longName;
  line += '\0';
  for (const uint32_t value : {uint32_t{entry.attribute}, entry.size, entry.time}) {
    // Four bytes each, lowest first, so no separator is needed: 0x20 gives 20 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) line += static_cast<char>(value >> shift);
  }
  return line;
}

// Reads the file into its CRC-32 and SHA-1, or leaves it without them when it cannot be read
// whole. False when the request's stop ended it.
bool DigestContents(const DosDrive& drive, const std::string& hostPath, const std::string& name,
                    const TreeRequest& request, TreeEntry& file) {
  Sha1 sha1;
  uint32_t crc = 0;
  bool stopped = false;
  const int code = drive.host.ReadFile(hostPath, name, [&](std::span<const uint8_t> bytes) {
    stopped = request.stop && request.stop();
    sha1.Add(bytes);
    crc = Crc32Update(crc, bytes);
    return !stopped;
  });
  // Asked before `code`, since a stop also cuts the reading short and must not pass for an
  // unreadable file.
  if (stopped) return false;
  if (code != 0) return true;
  file.crc32 = crc;
  file.sha1 = sha1.Finish();
  return true;
}

}  // namespace

int WalkFolderTree(const DosDrive& drive, const TreeRequest& request, const TreeVisitor& each,
                   VolumeSurvey& survey) {
  survey = VolumeSurvey();
  survey.fileSystem = "folder";
  survey.form = "folder";
  uint64_t used = 0;
  std::vector<std::string> lines;
  std::set<std::pair<uint64_t, uint64_t>> entered;  // device and inode
  std::vector<PendingFolder> pending{{HostDirectory{}, "", 0}};
  while (!pending.empty()) {
    const PendingFolder folder = std::move(pending.back());
    pending.pop_back();
    DirectoryListing listing(drive, folder.directory, "*.*", kEveryEntry);
    if (const int code = listing.Open(); code != 0) {
      if (folder.directory.isRoot) return code;
      ++survey.directoriesCut;
      continue;
    }
    DirectoryStamp stamp;
    // A link back to a folder already entered ends here, which keeps a cycle from being walked
    // again; its own entry was already reported by its parent.
    if (listing.Stamp(stamp) && !entered.insert({stamp.device, stamp.inode}).second) {
      ++survey.directoriesCut;
      continue;
    }
    std::vector<PendingFolder> below;
    SearchRecord record;
    int code = 0;
    while ((code = listing.Next(record)) == 0) {
      if (request.stop && request.stop()) return kTreeWalkStopped;
      if (record.name == "." || record.name == "..") continue;
      TreeEntry found;
      found.path = folder.path + "\\" + record.name;
      found.name = record.name;
      // Compared in UTF-8, so the long name stays empty when the DOS name says the same.
      if (listing.HostName() != Utf8FromCp437(record.name)) found.longName = listing.HostName();
      found.attribute = record.attribute;
      found.time = record.time;
      const std::string hostPath = folder.directory.hostPath.empty()
                                       ? listing.HostName()
                                       : folder.directory.hostPath + "/" + listing.HostName();
      if ((record.attribute & kAttrDirectory) != 0) {
        ++survey.directories;
        // A folder past the limit is still counted and reported, but not entered.
        if (folder.depth + 1 > kDeepestDirectory) {
          ++survey.directoriesCut;
        } else {
          HostEntry self;
          self.isDirectory = true;
          self.dosDateTime = record.time;
          below.push_back({HostDirectory{hostPath, false, self}, found.path, folder.depth + 1});
        }
      } else {
        ++survey.files;
        found.size = static_cast<uint32_t>(record.size);
        used += found.size;
        if (request.contents &&
            !DigestContents(drive, folder.directory.hostPath, listing.HostName(), request, found)) {
          return kTreeWalkStopped;
        }
      }
      lines.push_back(ListingLine(found));
      each(found);
    }
    // The listing broke off: the entries already seen stay, and the subfolders found are still
    // walked.
    if (code != kNoMoreFiles) ++survey.directoriesCut;
    // Pushed in reverse so that the first one found is popped first: A and B go on as B, A, and
    // all below A comes before B.
    pending.insert(pending.end(), std::make_move_iterator(below.rbegin()),
                   std::make_move_iterator(below.rend()));
  }
  // Host directories come in no fixed order: the digest takes the entries sorted.
  std::sort(lines.begin(), lines.end());
  Sha256 digest;
  for (const std::string& line : lines) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    // The extra byte is the string's closing zero, which goes into the digest after each line.
    digest.Add(std::span<const uint8_t>(bytes, line.size() + 1));
  }
  survey.digest = digest.Finish();
  survey.bytesUsed = used;
  return 0;
}

}  // namespace tagmora
