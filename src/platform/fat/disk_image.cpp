/*
 * Chooses how a path's disk is read from the file's first bytes and builds the matching sector
 * source. OpenDiskImage opens the file and passes ownership to OpenDiskIn, which serves devices,
 * flux and raw files through the open file, hands archives to OpenArchivedImage, and loads other
 * formats whole for Decode. DecodeDisk enters at the same Decode with bytes already in memory.
 * DiskContentOf and IsNoDiskFile look only at the file's start, so their answer does not promise
 * that opening will succeed.
 */
#include "platform/fat/disk_image.h"

#include <algorithm>

#include "platform/fat/archive_images.h"
#include "platform/fat/fat_volume.h"
#include "platform/images/disk_file.h"
#include "platform/images/file_source.h"
#include "platform/images/flux/flux_disk.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/image_formats.h"
#include "platform/images/no_disk.h"

namespace tagmora {
namespace {

// Decodes an image file of `form` into the source. An image file of one of the formats holds
// every track of its disk: one whose volume goes on past its last track was cut short.
int Decode(const ImageForm& form, std::vector<uint8_t> bytes, std::unique_ptr<SectorSource>& source) {
  if (form.kind == ImageKind::Raw && bytes.size() < kSmallestDiskBytes) return kUnknownMedia;
  auto decoded = std::make_unique<SectorImage>();
  if (const int code = DecodeImage(form, std::move(bytes), *decoded); code != 0) return code;
  FatGeometry geometry;
  // Unreadable geometry is no error here: the image is still served, and only the length test is
  // skipped. A 737280-byte volume of which 700000 bytes were decoded fails.
  if (form.kind != ImageKind::Raw && ReadFatGeometry(*decoded, geometry) == 0 &&
      decoded->Size() < geometry.volumeBytes) {
    return kGeneralFailure;
  }
  decoded->form = std::string(form.name);
  source = std::move(decoded);
  return 0;
}

}  // namespace

bool StartsWithFatVolume(std::span<const uint8_t> start) {
  SectorImage head(std::vector<uint8_t>(start.begin(), start.end()));
  FatGeometry geometry;
  // A FAT whose first sector lies past these first bytes is still a FAT.
  const int code = ReadFatGeometry(head, geometry);
  // The missing sector is excused only for a full 4096-byte start. With 16 reserved sectors of 512
  // bytes the FAT begins at byte 8192, beyond it; in a shorter start, nothing more can be assumed
  // to follow.
  return code == 0 || (code == kSectorNotFound && start.size() == kImageStartBytes);
}

int DecodeDisk(std::vector<uint8_t> bytes, std::unique_ptr<SectorSource>& source) {
  // The min matters because first() with a count beyond the span's size is undefined. The form is
  // looked up before the bytes are moved away.
  const ImageForm& form =
      FormOfImage(std::span<const uint8_t>(bytes).first(std::min(bytes.size(), kFormBytes)));
  return Decode(form, std::move(bytes), source);
}

int OpenDiskImage(const std::string& path, const std::string* image, std::unique_ptr<SectorSource>& source,
                  const ArchiveOpening& archive) {
  std::unique_ptr<DiskFile> file;
  if (const int code = DiskFile::Open(path, file); code != 0) return code;
  return OpenDiskIn(std::move(file), path, image, archive, source);
}

int OpenDiskIn(std::unique_ptr<DiskFile> file, const std::string& path, const std::string* image,
               const ArchiveOpening& archive, std::unique_ptr<SectorSource>& source) {
  if (file->IsDevice()) {
    // A device is one disk, so a request for a named image cannot be met.
    if (image != nullptr) return kDriveNotReady;
    source = std::make_unique<FileSectorSource>(std::move(file));
    source->form = "device";
    return 0;
  }
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (const int code = file->Read(0, start.data(), start.size()); code != 0) return code;
  const ImageForm& form = FormOfImage(start);
  // A file that is no longer an archive holds no image of a name.
  if (image != nullptr && !form.HoldsImages()) return kDriveNotReady;
  if (form.kind == ImageKind::Flux) {
    std::unique_ptr<TrackFile> tracks;
    if (const int code = form.openTracks(std::make_unique<DiskFileBytes>(std::move(file)), path, tracks);
        code != 0)
      return code;
    source = std::make_unique<FluxDisk>(std::move(tracks));
    source->form = std::string(form.name);
    return 0;
  }
  // Taken before the move, which leaves `file` null. `host` is good only while `raw` keeps the
  // file, so on the archive and decoding paths it ends with this function.
  DiskFile& host = *file;
  auto raw = std::make_unique<FileSectorSource>(std::move(file));
  if (form.kind == ImageKind::Raw) {
    if (host.Size() < kSmallestDiskBytes) return kUnknownMedia;
    source = std::move(raw);
    return 0;
  }
  // Tested before the size limit below, which therefore does not bound an archive's own size.
  if (form.HoldsImages()) return OpenArchivedImage(host, image, archive, source);
  // An image file of a format holds its disk and little more.
  if (host.Size() > kLargestImageBytes + kLargestImageBytes / 8) return kUnknownMedia;
  // The check above caps this allocation at nine eighths of kLargestImageBytes.
  std::vector<uint8_t> bytes(static_cast<size_t>(host.Size()));
  if (const int code = host.Read(0, bytes.data(), bytes.size()); code != 0) return code;
  return Decode(form, std::move(bytes), source);
}

DiskContent DiskContentOf(const std::string& path) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0 || file->IsDevice()) return DiskContent::None;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kImageStartBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return DiskContent::None;
  // The form is judged on the same kFormBytes prefix that OpenDiskIn uses, so both classify a file
  // alike; the longer start is for the FAT test.
  const std::span<const uint8_t> first =
      std::span<const uint8_t>(start).first(std::min(start.size(), kFormBytes));
  const ImageForm& form = FormOfImage(first);
  if (form.HoldsImages()) return DiskContent::Archive;
  // Raw is also the form of files that no format claims, so it needs a FAT to count as a disk.
  return form.kind != ImageKind::Raw || StartsWithFatVolume(start) ? DiskContent::Disk : DiskContent::None;
}

bool ReadsAsDisk(const std::string& path) {
  return DiskContentOf(path) != DiskContent::None;
}

bool IsNoDiskFile(const std::string& path) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0 || file->IsDevice()) return false;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return false;
  // Not the opposite of ReadsAsDisk: for a raw file with neither a readable FAT nor the marks
  // HoldsNoDisk looks for, both return false.
  return FormOfImage(start).kind == ImageKind::Raw && HoldsNoDisk(start, file->Size());
}

}  // namespace tagmora
