#pragma once
// A floppy drive as DOS programs see it: Find First / Find Next over its directories and the
// volume's label and serial number. Two kinds sit behind it, a host folder (names made DOS
// names by the host-name rules) and a FAT volume (an image file or a block device, read as DOS
// reads a diskette); nothing above the platform learns which kind it has.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace tagmora {

// A search spec such as "A:\GAMES\*.COM", split.
struct SearchPath {
  char drive = 0;                 // upper-case drive letter
  std::vector<Text> directories;  // DOS names below the root, "." and ".." already resolved
  Text mask;                      // what follows the last backslash
};

// Search attribute and entry attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

struct SearchRecord {
  uint8_t attribute =
      0;              // 01h read-only, 02h hidden, 04h system, 08h volume label, 10h directory, 20h archive
  uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  int32_t size = 0;
  Text name;  // the DOS name, at most 8 + "." + 3 characters of printable code page 437
};

// What a volume says of itself. A folder drive has neither.
struct VolumeInfo {
  Text label;                      // code page 437, trailing blanks dropped; empty when there is none
  std::optional<uint32_t> serial;  // from the extended boot record
};

// One file or directory of a disk, as a walk of its whole tree finds it.
struct TreeEntry {
  Text path;             // from the root, as DOS writes it: "\GAMES\BRIXEL.EXE"
  Text name;             // its DOS name, as a search reports it
  std::string longName;  // UTF-8: the VFAT long name (or the short name in the small letters
                         // Windows' case bits ask for), or the host name a folder's DOS name
                         // stands for; empty when it is the DOS name
  uint8_t attribute = 0;
  uint32_t time = 0;                     // packed DOS date (high word) and time (low word)
  uint32_t size = 0;                     // 0 for a directory
  std::optional<uint32_t> firstCluster;  // a FAT volume's
  // Asked for with the contents: the CRC-32 and SHA-1 of a file's bytes; none for a directory
  // or a file that could not be read whole.
  std::optional<uint32_t> crc32;
  std::optional<std::array<uint8_t, 20>> sha1;
};

// How a FAT volume is laid out, as its boot sector says.
struct VolumeGeometry {
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
  uint64_t sectors = 0;
  uint32_t sectorsPerTrack = 0;  // 0 when the boot sector does not say
  uint32_t heads = 0;
};

// What a walk of a disk's whole tree tells of the volume.
struct VolumeSurvey {
  std::string fileSystem;  // "FAT12", "FAT16", or "folder"
  // What the disk was read from: an image form as the forms' table names it ("raw", "ImageDisk"),
  // "ImageDisk in zip" for an archive's image, "device", or "folder".
  std::string form;
  // SHA-256 of the volume's bytes as read, a sector that cannot be read counted as zeros; a
  // folder, which has no sectors, digests its listing instead: every entry's path, long name,
  // attribute, size and time.
  std::array<uint8_t, 32> digest{};
  std::optional<VolumeGeometry> geometry;        // none for a folder
  std::optional<uint64_t> bytesUsed, bytesFree;  // by the clusters in use and free; a folder: its
                                                 // files' sizes, and none
  uint32_t files = 0, directories = 0;
  uint32_t unreadableSectors = 0;
  // Directories not read to their end: a damaged chain or entry, a loop, a directory whose
  // clusters another one already holds. Each directory is entered once.
  uint32_t directoriesCut = 0;
};

using TreeVisitor = std::function<void(const TreeEntry& entry)>;

// What a walk of a disk's whole tree is asked for.
struct TreeRequest {
  bool contents = false;  // each file read along its chain for its CRC-32 and SHA-1
  // Asked between entries and between the pieces a file or the volume is read in (a disk read
  // whole off a real floppy takes tens of seconds): true ends the walk there. Null: never.
  std::function<bool()> stop;
};

// What WalkTree returns when the request's stop ended it: no DOS error, and the survey and the
// entries handed on are those of part of the disk.
inline constexpr int kTreeWalkStopped = -1;

// The deepest directory a walk enters (the root's subdirectories are at depth 1): DOS paths end
// long before it, and a tree that goes deeper is damaged or made to harm.
inline constexpr int kDeepestDirectory = 64;

// The entries of one directory that matched a Find First, handed out one by one as the
// directory is read.
class DiskListing {
 public:
  virtual ~DiskListing() = default;
  // The next matching entry: 0, kNoMoreFiles after the last one, or the DOS error of a failed read.
  [[nodiscard]] virtual int Next(SearchRecord& record) = 0;
};

class DiskDrive {
 public:
  virtual ~DiskDrive() = default;
  // Find First: finds the directory `path` names and starts listing the entries that match its mask
  // and the search attributes the DOS way. Returns 0 with the listing (whose first Next gives the
  // first match, or kNoMoreFiles), or a DOS error: kDriveNotReady, kPathNotFound, kAccessDenied,
  // kUnknownMedia (media type not recognised), kSectorNotFound, kGeneralFailure (read failure). The
  // disk is read afresh at every call.
  [[nodiscard]] virtual int FindFirst(const SearchPath& path, uint8_t attributes,
                                      std::unique_ptr<DiskListing>& listing) = 0;
  // The volume's label and serial number, read afresh. Returns 0 (a folder drive: 0 with
  // neither) or the DOS error of reading the disk, as FindFirst.
  [[nodiscard]] virtual int Volume(VolumeInfo& volume) = 0;

  // Walks the whole tree: `each` is handed every file and directory at every depth (hidden,
  // system and read-only ones too; not "." and "..", nor the volume label), each directory's
  // entries in its own order before those of its subdirectories (none below
  // kDeepestDirectory), and `survey` tells what the volume is. With the request's contents, each
  // file is read and its CRC-32 and SHA-1 handed on with it. Returns 0, kTreeWalkStopped when the
  // request's stop ended it, or the DOS error of reading the volume at all, as FindFirst.
  [[nodiscard]] virtual int WalkTree(const TreeRequest& request, const TreeVisitor& each,
                                     VolumeSurvey& survey) = 0;

  // Between BeginScan and EndScan the searches, volume reads and walks of one scan share one opening
  // of the disk and what was read of it (a disk image is opened once, not at every call); the
  // next scan reads the disk afresh. The calls nest. A folder drive has nothing to keep.
  virtual void BeginScan() {}
  virtual void EndScan() {}

  // The words for `code`, the error a call of the scan under way returned, where what the disk
  // is read from tells more than the code does (a flux image's "not a PC disk", "a track without
  // flux"); empty otherwise, and outside a scan.
  virtual std::string Problem(int /*code*/) { return ""; }
};

// The drives of a machine by letter ('A', 'B'), as DOS finds them for a search.
class DriveLetters {
 public:
  virtual ~DriveLetters() = default;
  // nullptr when the letter is not configured.
  virtual DiskDrive* DriveFor(char letter) = 0;
};

// What ends an archive's walk from outside (a signal, Ctrl+C): asked between the pieces the
// archive is read and unpacked in, true ends the walk there. Null: nothing does.
using WalkStop = std::function<bool()>;

// The drive served by a host path: a folder, a disk image file (of any form of the image forms
// table, image_forms.h; an archive or compressed stream serves its first image in natural order
// of names, the choice kept for as long as the file's device, inode, size and modification time
// stay the same) or a block device; or, where no file has that name, one image of an archive
// named as "ARCHIVE:NAME" (see SplitArchivedImagePath). What the path is gets decided at every
// search, so a path that appears, vanishes or is replaced later is served as it is then; a path
// that is none of these is a drive not ready (kDriveNotReady), and so is an archive that holds no
// image NAME. `stop` ends a walk through an archive where it is: the search then fails.
std::unique_ptr<DiskDrive> OpenDriveAt(const std::string& hostPath, WalkStop stop = nullptr);

// Whether `hostPath` names one image of an archive, "box.zip:DISK2.IMA" (as batch mode names
// the disks it finds in archives): true with the archive's host path and the image's name in it
// (which may be empty) when no file has the name `hostPath` itself (an existing file whose name
// has a colon is that file) and, before one of its colons (the first that fits), there is a
// regular file that holds an archive or compressed stream.
bool SplitArchivedImagePath(const std::string& hostPath, std::string& archive, std::string& name);

// The host file that holds the disk at `hostPath`: the archive of "ARCHIVE:NAME", else the path.
inline std::string DiskHostFile(const std::string& hostPath) {
  std::string archive, name;
  return SplitArchivedImagePath(hostPath, archive, name) ? archive : hostPath;
}

// Whether the file at `hostPath` is an archive or compressed stream, told by its first bytes.
bool IsArchiveAt(const std::string& hostPath);

// Why the archive at `hostPath` cannot be read at all, in words, when the library that reads it
// cannot be loaded ("libarchive (libarchive.so.13) cannot be loaded (...)"); empty otherwise,
// and for a file that is no archive.
std::string ArchiveLibraryProblem(const std::string& hostPath);

// Why the ARCHIVE:NAME `hostPath` names no image that can be read, in words, where a look at the
// archive's names tells it at little cost (a zip's, a plain tar's; a compressed file, whose one
// image has no name of its own): `missing` when there is no file NAME, else the file's own words
// (a zip's or tar's file NAME is unpacked: "not a disk image", "encrypted", ...). Empty when it
// names one that reads, or when only unpacking the archive could tell.
std::string ArchivedImageProblem(const std::string& hostPath, bool& missing);

// The words for NAME that names no image of the archive (`stream`: of a compressed file), or for
// an empty NAME.
std::string NoArchivedImageWords(const std::string& name, bool stream);

// The files of an archive that a walk looks at, at most: one of many thousands of tiny files
// ends the walk there.
inline constexpr size_t kMostArchiveFiles = 10000;

// The bytes a walk unpacks, at most, of the files it passes over (files that are no images, the
// rest of one larger than any diskette) where passing over a file means unpacking it: in a
// compressed tar and a 7z (a zip's or a plain tar's files are passed over unread). A walk that
// would unpack more ends there, so a few hundred kilobytes that unpack to gigabytes of zeros
// cost a second or two, not minutes.
inline constexpr uint64_t kMostBytesPassedOver = uint64_t{1} << 30;

// The words of an image that is itself an archive or compressed stream.
inline constexpr char kArchiveInArchive[] = "an archive inside an archive is not read";

// One image of an archive, as a walk through the archive meets it.
struct ArchivedImage {
  // Its path in the archive as the archive gives it (UTF-8 where the archive says so, else its
  // bytes as they are); "" for a compressed stream's one file, and for a file that is no archive.
  const std::string& name;
  // The disk, decoded into memory (a raw image file or a device: read where it lies): its
  // searches, the whole tree's too, read no more of the archive. It lives for the visit only.
  DiskDrive& drive;
  // Why its searches fail, in words, where the archive tells more than their DOS error does
  // ("encrypted", "larger than any diskette", kArchiveInArchive); empty otherwise.
  const std::string& problem;
};

// What a walk is asked for.
struct ImageWalkRequest {
  // The one image wanted, by its path in the archive: that file alone is unpacked, whatever its
  // content, and the walk ends with it; the others are passed over by their names. A compressed
  // stream's one file has no name, so no name finds it. Null: every image.
  const std::string* name = nullptr;
  WalkStop stop;
};

// What a walk did.
struct ArchiveWalk {
  // 0 when it reached the archive's end, the visitor ended it, a bound or the request's stop
  // did; else the DOS error that ended it (162: the archive is damaged after the images
  // visited, or cannot be read at all; that of opening the file).
  int code = 0;
  std::string problem;   // the words for `code`, where its own do not say it all
  size_t images = 0;     // how many images were visited
  bool archive = false;  // the file is an archive or compressed stream (else: its own one image)
  bool stream = false;   // a compressed stream: its one file has no name of its own
  // Where it stopped looking with more of the archive left unseen: after kMostArchiveFiles files,
  // or where passing over one more file would unpack more than kMostBytesPassedOver in all.
  enum class Bound { None, Files, Unpacked };
  Bound bounded = Bound::None;
  bool stopped = false;  // the request's stop ended it
};

// Visits each disk image the host file at `hostPath` holds, in one opening of it. A file that is
// no archive (a raw image, an image file of a format, a block device) is its one image. An
// archive or compressed stream is walked once, front to back, never seeking back (so a solid
// 7z's images are all read, and an archive of N images costs one walk): each regular file whose
// content is a FAT volume or an image file of a format, or that is named as a disk image is (see
// image_forms.h), is unpacked whole (at most 40 MB), decoded and handed to `visit` before the
// walk reads on (a flux image is decoded as it comes, a track at a time, whatever its size; a
// KryoFlux stream set's files, each a track, are one image named by its first file, handed on
// when the walk ends; a file that is an archive itself is handed on as one that cannot be read,
// kArchiveInArchive); other files are passed over after their first few kilobytes. The images
// come in the archive's own order, not sorted: a visitor that wants them in natural order of
// names sorts what it keeps. Only one image is held at a time, whatever the archive's size (and
// a stream set's decoded sectors); `visit` returns false to end the walk there.
ArchiveWalk WalkImagesIn(const std::string& hostPath, const ImageWalkRequest& request,
                         const std::function<bool(const ArchivedImage&)>& visit);

}  // namespace tagmora
