#pragma once
// The disk a host path holds, as the FAT reader reads it: a raw image file or a block device read
// where it lies, an image file of one of the formats decoded into memory, or an image inside an
// archive or compressed stream unpacked into memory. The host file is opened once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/fat/archive_images.h"
#include "platform/images/disk_file.h"
#include "platform/images/sector_source.h"

namespace tagmora {

// Opens the disk at `path`; of an archive, the image called `image` (null: the first image in
// natural order of names), walked as `archive` says (see OpenArchivedImage). Returns 0 with the
// source, or the DOS error: kAccessDenied or kDriveNotReady when the file cannot be opened;
// kUnknownMedia for a raw file shorter than a boot sector, an archive without images or an image
// of more than 40 MB; kGeneralFailure for a damaged image file or archive (an image file of one of
// the formats that ends before its volume does was cut short); kDriveNotReady when the archive
// holds no image `image`.
[[nodiscard]] int OpenDiskImage(const std::string& path, const std::string* image,
                                std::unique_ptr<SectorSource>& source, const ArchiveOpening& archive = {});

// The disk in `file`, opened already from `path`, as OpenDiskImage opens it.
[[nodiscard]] int OpenDiskIn(std::unique_ptr<DiskFile> file, const std::string& path,
                             const std::string* image, const ArchiveOpening& archive,
                             std::unique_ptr<SectorSource>& source);

// Decodes the bytes of a whole image file of any form but an archive (an archive inside an
// archive is kUnknownMedia) into the source, as OpenDiskImage does.
[[nodiscard]] int DecodeDisk(std::vector<uint8_t> bytes, std::unique_ptr<SectorSource>& source);

// A file's first bytes that tell whether it is an image (the boot sector, and the start of the
// FAT after 1024-byte sectors).
inline constexpr size_t kImageStartBytes = 4096;

// Whether a file's first bytes (at most kImageStartBytes) are a boot sector and FAT the reader
// takes.
bool StartsWithFatVolume(std::span<const uint8_t> start);

// What the regular file at `path` is, by its first bytes, to the program that reads disks: a disk
// (an image file of a format, a flux image, or a boot sector and FAT the FAT reader takes), an
// archive or compressed stream that may hold images, or neither (also a file that cannot be read,
// and anything but a regular file).
enum class DiskContent { None, Disk, Archive };
DiskContent DiskContentOf(const std::string& path);
// DiskContentOf is not None.
bool ReadsAsDisk(const std::string& path);

// Whether the file at `path` is in no image format and holds no disk either (too short for a
// boot sector, or text: images/no_disk.h), the words for one the FAT reader could not read; false
// for a device or a file that cannot be read.
bool IsNoDiskFile(const std::string& path);

}  // namespace tagmora
