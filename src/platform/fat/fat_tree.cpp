#include "platform/fat/fat_tree.h"

#include <algorithm>
#include <vector>

#include "platform/dos/cp437.h"
#include "platform/dos_errors.h"
#include "platform/fat/fat_directory.h"
#include "platform/fat/fat_long_name.h"
#include "platform/images/crc32.h"
#include "platform/images/digests.h"

namespace tagmora {
namespace {

constexpr size_t kDigestChunk = size_t{64} * 1024;

constexpr uint8_t kLowerCaseBase = 0x08;  // Windows NT's case bits, byte 12 of an entry
constexpr uint8_t kLowerCaseExtension = 0x10;

// The name Windows NT and later show for a short entry without a long name whose case bits
// say its base or extension is in small letters ("lower.txt"), or empty.
std::string CaseShown(const DirEntry& entry, const Text& dosName) {
  const uint8_t bits = entry[12] & (kLowerCaseBase | kLowerCaseExtension);
  if (bits == 0) return "";
  Text shown = dosName;
  const size_t dot = shown.find('.');
  for (size_t i = 0; i < shown.size(); ++i) {
    const bool lower = (i < dot ? bits & kLowerCaseBase : bits & kLowerCaseExtension) != 0;
    if (lower && shown[i] >= 'A' && shown[i] <= 'Z') shown[i] = static_cast<char>(shown[i] - 'A' + 'a');
  }
  return shown == dosName ? "" : Utf8FromCp437(shown);
}

// A directory still to be walked.
struct PendingDirectory {
  uint32_t cluster;
  Text path;  // "\GAMES"
  int depth;
};

// SHA-256 of the volume's sectors in order; one that cannot be read counts as zeros. False when
// `stop` ended it.
bool VolumeDigest(SectorSource& source, const FatGeometry& geometry, const TreeRequest& request,
                  Sha256Digest& result, uint32_t& unreadable) {
  Sha256 digest;
  std::vector<uint8_t> chunk(kDigestChunk);
  const uint64_t bps = geometry.bytesPerSector;
  for (uint64_t at = 0; at < geometry.volumeBytes; at += chunk.size()) {
    if (request.stop && request.stop()) return false;
    const size_t length = static_cast<size_t>(std::min<uint64_t>(chunk.size(), geometry.volumeBytes - at));
    if (source.Read(at, chunk.data(), length) != 0) {
      for (size_t sector = 0; sector < length; sector += bps) {
        if (source.Read(at + sector, chunk.data() + sector, bps) != 0) {
          std::fill_n(chunk.data() + sector, bps, 0);
          ++unreadable;
        }
      }
    }
    digest.Add(std::span<const uint8_t>(chunk.data(), length));
  }
  result = digest.Finish();
  return true;
}

// The bytes of the clusters in use and free, by the FAT; false when it cannot be read.
bool CountClusters(FatVolume& volume, uint64_t& used, uint64_t& free) {
  const FatGeometry& geometry = volume.Geometry();
  const uint32_t bad = geometry.fat16 ? 0xFFF7 : 0xFF7;
  const uint64_t clusterBytes = uint64_t{geometry.bytesPerSector} * geometry.sectorsPerCluster;
  used = free = 0;
  for (uint32_t cluster = 2; cluster <= geometry.clusterCount + 1; ++cluster) {
    uint32_t value = 0;
    if (volume.Entry(cluster, value) != 0) return false;
    if (value == 0) {
      free += clusterBytes;
    } else if (value != bad) {
      used += clusterBytes;
    }
  }
  return true;
}

// The clusters of a file's chain, when it is sound: as many as its size needs, each a cluster of
// the volume, the last one ending the chain. A chain that loops, leaves the volume, ends before the
// file does or goes on past its end holds no contents the walk can vouch for (a crafted entry may
// claim 4 GB over a cluster that points at itself), so it is found out from the FAT alone, in no
// more steps than the volume has clusters.
bool SoundChain(FatVolume& volume, uint32_t first, uint32_t size, std::vector<uint32_t>& chain) {
  const FatGeometry& geometry = volume.Geometry();
  const uint64_t clusterBytes = uint64_t{geometry.bytesPerSector} * geometry.sectorsPerCluster;
  const uint64_t needed = (uint64_t{size} + clusterBytes - 1) / clusterBytes;
  chain.clear();
  if (needed > geometry.clusterCount) return false;
  uint32_t cluster = first;
  for (uint64_t k = 0; k < needed; ++k) {
    if (!volume.ValidCluster(cluster)) return false;
    chain.push_back(cluster);
    if (volume.NextCluster(cluster, cluster) != 0) return false;
    if ((cluster == 0) != (k + 1 == needed)) return false;
  }
  return true;
}

// Reads the file along its chain into its CRC-32 and SHA-1, or leaves it without them when its
// chain is not sound or cannot be read. False when `stop` ended it.
bool DigestContents(FatVolume& volume, const DirEntry& entry, const TreeRequest& request, TreeEntry& file) {
  std::vector<uint32_t> chain;
  if (!SoundChain(volume, EntryCluster(entry), file.size, chain)) return true;
  const FatGeometry& geometry = volume.Geometry();
  const uint32_t clusterBytes = geometry.bytesPerSector * geometry.sectorsPerCluster;
  std::vector<uint8_t> buffer(clusterBytes);
  Sha1 sha1;
  uint32_t crc = 0;
  uint32_t left = file.size;
  for (const uint32_t cluster : chain) {
    if (request.stop && request.stop()) return false;
    const uint32_t length = std::min(left, clusterBytes);
    if (volume.Source().Read(volume.ClusterOffset(cluster), buffer.data(), length) != 0) return true;
    const std::span<const uint8_t> bytes(buffer.data(), length);
    sha1.Add(bytes);
    crc = Crc32Update(crc, bytes);
    left -= length;
  }
  file.crc32 = crc;
  file.sha1 = sha1.Finish();
  return true;
}

class TreeWalk {
 public:
  TreeWalk(FatVolume& volume, const TreeRequest& request, const TreeVisitor& each, VolumeSurvey& survey)
      : volume_(volume),
        request_(request),
        each_(each),
        survey_(survey),
        claimed_(size_t{volume.Geometry().clusterCount} + 2, false) {}

  // False when the request's stop ended it.
  bool Run() {
    std::vector<PendingDirectory> pending{{0, "", 0}};
    while (!pending.empty()) {
      const PendingDirectory directory = std::move(pending.back());
      pending.pop_back();
      std::vector<PendingDirectory> below;
      if (!Walk(directory, below)) return false;
      // The first subdirectory is walked next, as a listing of the tree shows them.
      pending.insert(pending.end(), std::make_move_iterator(below.rbegin()),
                     std::make_move_iterator(below.rend()));
    }
    return true;
  }

 private:
  bool Walk(const PendingDirectory& directory, std::vector<PendingDirectory>& below) {
    FatDirectory reader(volume_, directory.cluster, &claimed_);
    LongNameGatherer longName;
    DirEntry entry;
    int code = 0;
    while ((code = reader.Next(entry)) == 0) {
      if (request_.stop && request_.stop()) return false;
      const uint8_t attribute = entry[11];
      if (IsLongNameEntry(attribute)) {
        longName.Piece(entry);
        continue;
      }
      const std::string name = longName.NameFor(entry);
      if ((attribute & kAttrVolume) != 0) continue;
      const Text dosName = EntryName(entry);
      if (dosName == "." || dosName == "..") continue;
      TreeEntry found;
      found.path = directory.path + "\\" + dosName;
      found.name = dosName;
      found.longName = name.empty() ? CaseShown(entry, dosName) : name;
      found.attribute = attribute;
      found.time = Word(&entry[24]) << 16 | Word(&entry[22]);
      found.firstCluster = EntryCluster(entry);
      if ((attribute & kAttrDirectory) != 0) {
        ++survey_.directories;
        Enter(found, directory.depth + 1, below);
      } else {
        ++survey_.files;
        found.size = Long(&entry[28]);
        if (request_.contents && !DigestContents(volume_, entry, request_, found)) return false;
      }
      each_(found);
    }
    if (code != kNoMoreFiles) ++survey_.directoriesCut;
    return true;
  }

  // A subdirectory is walked once, from a cluster no other directory holds, and no deeper than
  // DOS could reach.
  void Enter(const TreeEntry& found, int depth, std::vector<PendingDirectory>& below) {
    const uint32_t cluster = *found.firstCluster;
    if (!volume_.ValidCluster(cluster) || claimed_[cluster] || depth > kDeepestDirectory) {
      ++survey_.directoriesCut;
      return;
    }
    claimed_[cluster] = true;
    below.push_back({cluster, found.path, depth});
  }

  FatVolume& volume_;
  const TreeRequest& request_;
  const TreeVisitor& each_;
  VolumeSurvey& survey_;
  std::vector<bool> claimed_;  // the clusters of the directories entered so far
};

}  // namespace

int WalkFatTree(SectorSource& source, const TreeRequest& request, const TreeVisitor& each,
                VolumeSurvey& survey) {
  survey = VolumeSurvey();
  FatGeometry geometry;
  if (const int code = ReadFatGeometry(source, geometry); code != 0) return code;
  survey.fileSystem = geometry.fat16 ? "FAT16" : "FAT12";
  survey.geometry = VolumeGeometry{geometry.bytesPerSector, geometry.sectorsPerCluster,
                                   geometry.volumeBytes / geometry.bytesPerSector, geometry.sectorsPerTrack,
                                   geometry.heads};
  FatVolume volume(source, geometry);
  uint64_t used = 0, free = 0;
  if (CountClusters(volume, used, free)) {
    survey.bytesUsed = used;
    survey.bytesFree = free;
  }
  if (!TreeWalk(volume, request, each, survey).Run() ||
      !VolumeDigest(source, geometry, request, survey.digest, survey.unreadableSectors)) {
    return kTreeWalkStopped;
  }
  return 0;
}

}  // namespace tagmora
