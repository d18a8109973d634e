#include "platform/fat/archive_images.h"

#include <algorithm>
#include <utility>

#include "platform/dos/natural_order.h"
#include "platform/fat/disk_image.h"
#include "platform/fat/image_drive.h"
#include "platform/image_forms.h"
#include "platform/images/archive_reader.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/flux/kryoflux_set.h"
#include "platform/images/flux/kryoflux_stream.h"
#include "platform/images/flux/streamed_flux.h"
#include "platform/images/image_formats.h"

namespace tagmora {
namespace {

constexpr char kTooLarge[] = "larger than any diskette (more than 40 MB unpacked)";

// What other systems leave in archives beside a file: a Macintosh's resource fork ("._NAME",
// or under __MACOSX/), named as the file is.
bool IsForkOfAnotherFile(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return base.starts_with("._") || name.starts_with("__MACOSX/");
}

bool NamedAsImage(const std::string& name) {
  return HasDiskImageEnding(name) && !IsForkOfAnotherFile(name);
}

// Whether an archive's file is an image: by its content (an image file of a format, a boot
// sector and FAT the reader takes), or by its name.
bool IsImage(const std::string& name, std::span<const uint8_t> start) {
  if (FormOfImage(start).kind == ImageKind::Format) return true;
  return StartsWithFatVolume(start) || NamedAsImage(name);
}

// The form of `file` by its first bytes; null for a device or a file that cannot be read.
const ImageForm* FormOf(const DiskFile& file) {
  if (file.IsDevice()) return nullptr;
  uint8_t start[kFormBytes];
  const auto length = static_cast<size_t>(std::min<uint64_t>(file.Size(), sizeof start));
  if (file.Read(0, start, length) != 0) return nullptr;
  return &FormOfImage(std::span<const uint8_t>(start, length));
}

// Whether `file` is an archive or compressed stream.
bool HoldsImages(const DiskFile& file) {
  const ImageForm* form = FormOf(file);
  return form != nullptr && form->HoldsImages();
}

// The rest of an archive's file after its first bytes (already read), as it comes.
class RestOfFile : public ForwardBytes {
 public:
  RestOfFile(ArchiveReader& archive, std::span<const uint8_t> start) : archive_(archive), start_(start) {}
  [[nodiscard]] int Read(uint8_t* into, size_t most, size_t& got) override {
    if (taken_ < start_.size()) {
      got = std::min(most, start_.size() - taken_);
      std::copy_n(start_.begin() + static_cast<std::ptrdiff_t>(taken_), got, into);
      taken_ += got;
      return 0;
    }
    return archive_.ReadSome(into, most, got);
  }

 private:
  ArchiveReader& archive_;
  std::span<const uint8_t> start_;
  size_t taken_ = 0;
};

// The name a file of a KryoFlux stream set stands for in the walk: its set's first file's (the
// set is one disk, named so); any other file's own.
std::string DiskNameOf(const std::string& name) {
  std::string prefix;
  return KryoFluxPrefix(name, prefix) ? KryoFluxTrackName(prefix, 0, 0) : name;
}

// How the walk takes a file it meets.
enum class Look {
  Pass,   // passes over it unread
  Judge,  // reads its start, and unpacks it when it is an image
  Take,   // unpacks it as an image, whatever it is
};

// Walks the archive in `file`: each regular file is looked at as `look` says from its name, and
// each image unpacked is handed to `visit`, which returns false to end the walk.
ArchiveWalk Walk(DiskFile& file, const std::function<Look(const std::string& name)>& look,
                 const std::function<bool(WalkedImage& image)>& visit) {
  ArchiveWalk walk;
  walk.archive = true;
  ArchiveReader archive;
  if (const int code = archive.Open(file); code != 0) {
    walk.code = code;
    walk.problem = archive.Problem();
    return walk;
  }
  // An image's form names the archive's too: "raw in zip".
  const ImageForm* archiveForm = FormOf(file);
  const std::string in = " in " + std::string(archiveForm != nullptr ? archiveForm->name : "archive");
  WalkedImage image;
  std::vector<uint8_t> bytes;
  StreamedSets sets;
  for (size_t files = 0;; ++files) {
    int code = archive.Next(image.name);
    if (code == 0 && files == kMostArchiveFiles) {
      walk.bounded = true;
      return walk;
    }
    if (code == kNoMoreFiles) {
      // The stream sets, each one disk once all its files have been met.
      for (StreamedSets::Set& set : sets.Finish()) {
        if (look(set.name) == Look::Pass) continue;
        image.name = set.name;
        image.code = set.code;
        image.problem.clear();
        image.source = std::move(set.disk);
        if (image.code == 0) image.source->form = "KryoFlux stream set" + in;
        ++walk.images;
        if (!visit(image)) return walk;
      }
      return walk;
    }
    if (code != 0) {
      walk.code = code;
      walk.problem = archive.Problem();
      return walk;
    }
    // What a compressed stream holds is its one image, whatever it is.
    walk.stream = archive.IsStream();
    const Look how = walk.stream ? Look::Take : look(DiskNameOf(image.name));
    if (how == Look::Pass) continue;
    bytes.clear();
    code = archive.ReadUpTo(kImageStartBytes, bytes);
    const ImageForm& form =
        FormOfImage(std::span<const uint8_t>(bytes).first(std::min(bytes.size(), kFormBytes)));
    if (code == 0 && form.kind == ImageKind::Flux) {
      // A flux image is decoded as it comes, a track at a time: it is larger than any image
      // unpacked whole. A stream set's file is a track of the disk its set is.
      if (form.openTracks == OpenKryoFluxSet) {  // a form of many files
        // A stream past the bound is no track's: it is read no further than shows that.
        code = archive.ReadUpTo(kLargestKryoFluxStream + 1, bytes);
        if (code == 0 && sets.Add(image.name, bytes)) continue;
        if (code == 0) code = kUnknownMedia;
        image.problem = code == kUnknownMedia ? "" : archive.Problem();
        image.source.reset();
      } else {
        RestOfFile rest(archive, bytes);
        const int64_t size = archive.DeclaredSize();
        image.source.reset();
        code = DecodeStreamedImage(form, rest, size >= 0 ? static_cast<uint64_t>(size) : UINT64_MAX,
                                   image.source);
        image.problem = code == kGeneralFailure ? archive.Problem() : "";
        if (code == 0) image.source->form = std::string(form.name) + in;
      }
      image.code = code;
      ++walk.images;
      if (!visit(image)) return walk;
      continue;
    }
    // A file that cannot be read is an image only by its name.
    const bool isImage =
        how == Look::Take || (code == 0 ? IsImage(image.name, bytes) : NamedAsImage(image.name));
    if (!isImage) continue;
    if (code == 0) code = archive.ReadRest(bytes);
    image.code = code;
    image.problem = code == kUnknownMedia ? kTooLarge : archive.Problem();
    image.source.reset();
    if (code == 0) {
      image.code = DecodeDisk(std::exchange(bytes, {}), image.source);
      image.problem.clear();
      if (image.code == 0) image.source->form += in;
    }
    ++walk.images;
    if (!visit(image)) return walk;
  }
}

// An image held in memory, handed to every search of its drive.
class HeldImage : public SectorSource {
 public:
  explicit HeldImage(std::shared_ptr<SectorSource> image) : image_(std::move(image)) { form = image_->form; }
  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override {
    return image_->Read(offset, into, length);
  }
  std::string Problem(int code) const override { return image_->Problem(code); }

 private:
  std::shared_ptr<SectorSource> image_;
};

// The file at `hostPath` when it is an archive or compressed stream, else null.
std::unique_ptr<DiskFile> ArchiveAt(const std::string& hostPath) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(hostPath, file) != 0 || !HoldsImages(*file)) return nullptr;
  return file;
}

}  // namespace

ArchiveWalk WalkImages(DiskFile& file, const std::function<bool(WalkedImage& image)>& visit) {
  return Walk(
      file, [](const std::string&) { return Look::Judge; }, visit);
}

int OpenArchivedImage(DiskFile& file, const std::string* name, std::unique_ptr<SectorSource>& source) {
  WalkedImage first;
  bool found = false;
  const auto look = [&](const std::string& met) {
    if (name != nullptr) return met == *name ? Look::Take : Look::Pass;
    // Only a file that would come before the first so far may be the first.
    return !found || NaturalLess(met, first.name) ? Look::Judge : Look::Pass;
  };
  const ArchiveWalk walk = Walk(file, look, [&](WalkedImage& image) {
    first = std::move(image);
    image = WalkedImage();
    found = true;
    return name == nullptr;
  });
  // A damaged archive may hide an image that comes first; the one asked for by name was found.
  if (walk.code != 0 && !(found && name != nullptr)) return walk.code;
  if (!found) return name != nullptr ? kDriveNotReady : kUnknownMedia;
  if (first.code != 0) return first.code;
  source = std::move(first.source);
  return 0;
}

bool IsArchiveAt(const std::string& hostPath) {
  return ArchiveAt(hostPath) != nullptr;
}

std::string ArchiveLibraryProblem(const std::string& hostPath) {
  const std::unique_ptr<DiskFile> file = ArchiveAt(hostPath);
  return file ? ArchiveReader::LibraryProblem(*file) : "";
}

ArchiveWalk WalkImagesIn(const std::string& hostPath,
                         const std::function<bool(const ArchivedImage&)>& visit) {
  const auto visitHeld = [&visit](WalkedImage& image) {
    std::shared_ptr<SectorSource> held = std::move(image.source);
    ImageDrive drive([held, code = image.code](std::unique_ptr<SectorSource>& source) {
      if (code != 0) return code;
      source = std::make_unique<HeldImage>(held);
      return 0;
    });
    return visit(ArchivedImage{image.name, drive, image.problem});
  };
  ArchiveWalk walk;
  std::unique_ptr<DiskFile> file;
  if (const int code = DiskFile::Open(hostPath, file); code != 0) {
    walk.code = code;
    return walk;
  }
  if (HoldsImages(*file)) return WalkImages(*file, visitHeld);
  // Any other file is its own one disk, read through this opening.
  WalkedImage itself;
  itself.code = OpenDiskIn(std::move(file), hostPath, nullptr, itself.source);
  walk.images = 1;
  static_cast<void>(visitHeld(itself));
  return walk;
}

}  // namespace tagmora
