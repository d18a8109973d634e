#include "platform/fat/disk_image.h"

#include <algorithm>

#include "platform/dos/natural_order.h"
#include "platform/fat/fat_volume.h"
#include "platform/images/archive_reader.h"
#include "platform/images/disk_file.h"
#include "platform/images/file_source.h"
#include "platform/images/flux/flux_disk.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/image_formats.h"
#include "platform/images/no_disk.h"

namespace tagmora {
namespace {

// An archive's files looked at, at most: one of many thousands of tiny files ends the look there.
constexpr size_t kMostArchiveFiles = 10000;
// A file's first bytes that tell whether it is an image (the boot sector, and the start of the
// FAT after 1024-byte sectors).
constexpr size_t kImageStartBytes = 4096;

// What other systems leave in archives beside a file: a Macintosh's resource fork ("._NAME",
// or under __MACOSX/), named as the file is.
bool IsForkOfAnotherFile(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return base.starts_with("._") || name.starts_with("__MACOSX/");
}

// Whether a file's first bytes (at most kImageStartBytes) are a boot sector and FAT the reader
// takes.
bool StartsWithFatVolume(std::span<const uint8_t> start) {
  SectorImage head(std::vector<uint8_t>(start.begin(), start.end()));
  FatGeometry geometry;
  // A FAT whose first sector lies past these first bytes is still a FAT.
  const int code = ReadFatGeometry(head, geometry);
  return code == 0 || (code == kSectorNotFound && start.size() == kImageStartBytes);
}

// Whether an archive's file is an image: by its content (an image file of a format, a boot
// sector and FAT the reader takes), the one file of a compressed stream, or by its name.
bool IsImage(const std::string& name, std::span<const uint8_t> start, bool stream) {
  if (stream) return true;
  if (FormOfImage(start).kind == ImageKind::Format) return true;
  if (StartsWithFatVolume(start)) return true;
  return HasDiskImageEnding(name) && !IsForkOfAnotherFile(name);
}

// Decodes an image file of `form` into the source. An image file of one of the formats holds
// every track of its disk: one whose volume goes on past its last track was cut short.
int Decode(const ImageForm& form, std::vector<uint8_t> bytes, std::unique_ptr<SectorSource>& source) {
  if (form.kind == ImageKind::Raw &&
      HoldsNoDisk(std::span<const uint8_t>(bytes).first(std::min(bytes.size(), kFormBytes)), bytes.size())) {
    return kUnknownMedia;
  }
  auto decoded = std::make_unique<SectorImage>();
  if (const int code = DecodeImage(form, std::move(bytes), *decoded); code != 0) return code;
  FatGeometry geometry;
  if (form.kind != ImageKind::Raw && ReadFatGeometry(*decoded, geometry) == 0 &&
      decoded->Size() < geometry.volumeBytes) {
    return kGeneralFailure;
  }
  source = std::move(decoded);
  return 0;
}

int ListImages(const LibarchiveCalls& calls, DiskFile& file, std::vector<ArchivedImage>& images) {
  images.clear();
  ArchiveReader archive(calls);
  if (const int code = archive.Open(file); code != 0) return code;
  std::string name;
  std::vector<uint8_t> start;
  int code = 0;
  for (size_t entry = 0; entry < kMostArchiveFiles && (code = archive.Next(name)) == 0; ++entry) {
    if (const int read = archive.ReadStart(kImageStartBytes, start); read != 0) return read;
    if (IsImage(name, start, archive.IsStream())) images.push_back({entry, name});
  }
  if (code != 0 && code != kNoMoreFiles) return code;
  std::stable_sort(images.begin(), images.end(), [](const ArchivedImage& a, const ArchivedImage& b) {
    return NaturalLess(a.name, b.name);
  });
  return 0;
}

// Unpacks the image `wanted` of the archive in `file`.
int UnpackImage(const LibarchiveCalls& calls, DiskFile& file, const ArchivedImage& wanted,
                std::vector<uint8_t>& bytes) {
  ArchiveReader archive(calls);
  if (const int code = archive.Open(file); code != 0) return code;
  std::string name;
  for (size_t entry = 0; entry <= wanted.entry; ++entry) {
    const int code = archive.Next(name);
    if (code == kNoMoreFiles) return kDriveNotReady;
    if (code != 0) return code;
  }
  if (name != wanted.name) return kDriveNotReady;
  return archive.ReadWhole(bytes);
}

int OpenArchived(DiskFile& file, const ArchivedImage* image, std::string_view archiveForm,
                 std::unique_ptr<SectorSource>& source) {
  const LibarchiveCalls calls;
  std::vector<ArchivedImage> images;
  if (image == nullptr) {
    if (const int code = ListImages(calls, file, images); code != 0) return code;
    if (images.empty()) return kUnknownMedia;
    image = &images.front();
  }
  std::vector<uint8_t> bytes;
  if (const int code = UnpackImage(calls, file, *image, bytes); code != 0) return code;
  const ImageForm& form =
      FormOfImage(std::span<const uint8_t>(bytes).first(std::min(bytes.size(), kFormBytes)));
  if (const int code = Decode(form, std::move(bytes), source); code != 0) return code;
  source->form = std::string(form.name) + " in " + std::string(archiveForm);
  return 0;
}

}  // namespace

int OpenDiskImage(const std::string& path, const ArchivedImage* image,
                  std::unique_ptr<SectorSource>& source) {
  std::unique_ptr<DiskFile> file;
  if (const int code = DiskFile::Open(path, file); code != 0) return code;
  if (file->IsDevice()) {
    source = std::make_unique<FileSectorSource>(std::move(file));
    source->form = "device";
    return 0;
  }
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (const int code = file->Read(0, start.data(), start.size()); code != 0) return code;
  const ImageForm& form = FormOfImage(start);
  if (form.kind == ImageKind::Flux) {
    std::unique_ptr<TrackFile> tracks;
    if (const int code = form.openTracks(std::make_unique<DiskFileBytes>(std::move(file)), path, tracks);
        code != 0)
      return code;
    source = std::make_unique<FluxDisk>(std::move(tracks));
    return 0;
  }
  DiskFile& host = *file;
  auto raw = std::make_unique<FileSectorSource>(std::move(file));
  if (form.kind == ImageKind::Raw) {
    if (HoldsNoDisk(start, host.Size())) return kUnknownMedia;
    source = std::move(raw);
    return 0;
  }
  if (form.HoldsImages()) return OpenArchived(host, image, form.name, source);
  // An image file of a format holds its disk and little more.
  if (host.Size() > kLargestImageBytes + kLargestImageBytes / 8) return kUnknownMedia;
  std::vector<uint8_t> bytes(static_cast<size_t>(host.Size()));
  if (const int code = host.Read(0, bytes.data(), bytes.size()); code != 0) return code;
  if (const int code = Decode(form, std::move(bytes), source); code != 0) return code;
  source->form = std::string(form.name);
  return 0;
}

bool ReadsAsDisk(const std::string& path) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0 || file->IsDevice()) return false;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kImageStartBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return false;
  const std::span<const uint8_t> first =
      std::span<const uint8_t>(start).first(std::min(start.size(), kFormBytes));
  return FormOfImage(first).kind != ImageKind::Raw || StartsWithFatVolume(start);
}

int ListImagesInArchive(const std::string& path, std::vector<ArchivedImage>& images) {
  images.clear();
  std::unique_ptr<DiskFile> file;
  if (const int code = DiskFile::Open(path, file); code != 0) return code;
  if (file->IsDevice()) return 0;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (const int code = file->Read(0, start.data(), start.size()); code != 0) return code;
  if (!FormOfImage(start).HoldsImages()) return 0;
  return ListImages(LibarchiveCalls(), *file, images);
}

bool IsNoDiskFile(const std::string& path) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0 || file->IsDevice()) return false;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return false;
  return FormOfImage(start).kind == ImageKind::Raw && HoldsNoDisk(start, file->Size());
}

FluxImage FluxImageAt(const std::string& path) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(path, file) != 0 || file->IsDevice()) return FluxImage::None;
  std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file->Size(), kFormBytes)));
  if (file->Read(0, start.data(), start.size()) != 0) return FluxImage::None;
  const ImageForm& form = FormOfImage(start);
  std::unique_ptr<TrackFile> tracks;
  if (form.kind != ImageKind::Flux ||
      form.openTracks(std::make_unique<DiskFileBytes>(std::move(file)), path, tracks) != 0)
    return FluxImage::None;
  FluxDisk disk(std::move(tracks));
  uint8_t boot[512];
  return disk.Read(0, boot, sizeof boot) == kUnknownMedia ? FluxImage::OtherDisk : FluxImage::PcDisk;
}

}  // namespace tagmora
