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
constexpr char kNotAnImage[] = "not a disk image";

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

// Whether a walk that took every image would take the current file of `archive`, named `name`,
// that begins with `start`, and unpack it whole: a flux image (decoded as it comes, whatever its
// size), or an image the archive says is no larger than the largest.
bool WholeWalkTakes(const ArchiveReader& archive, const std::string& name, std::span<const uint8_t> start) {
  const ImageForm& form = FormOfImage(start.first(std::min(start.size(), kFormBytes)));
  if (form.kind == ImageKind::Flux) return true;
  const int64_t size = archive.DeclaredSize();
  return !form.HoldsImages() && IsImage(name, start) && size >= 0 &&
         static_cast<uint64_t>(size) <= kLargestImageBytes;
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

// How the walk takes the file of a name (null: a compressed stream's one file, which has none).
using Looker = std::function<Look(const std::string* name)>;

// Walks the archive in `file`: each regular file is looked at as `look` says from its name, and
// each image unpacked is handed to `visit`, which returns false to end the walk; `stop` ends it
// between any two pieces read.
ArchiveWalk Walk(DiskFile& file, const WalkStop& stop, const Looker& look,
                 const std::function<bool(WalkedImage& image)>& visit) {
  ArchiveWalk walk;
  walk.archive = true;
  ArchiveReader archive;
  archive.StopWhen(stop);
  const auto ended = [&](int code) {
    walk.stopped = archive.Stopped();
    if (archive.PassedMost()) {
      walk.bounded = ArchiveWalk::Bound::Unpacked;
    } else if (!walk.stopped && code != 0) {
      walk.code = code;
      walk.problem = archive.Problem();
    }
    return walk;
  };
  // An image is handed on unless the stop cut its reading: the walk ends there.
  const auto handed = [&](WalkedImage& image) {
    if (archive.Stopped()) return false;
    ++walk.images;
    return visit(image);
  };
  if (const int code = archive.Open(file); code != 0) return ended(code);
  // An image's form names the archive's too: "raw in zip".
  const ImageForm* archiveForm = FormOf(file);
  const std::string in = " in " + std::string(archiveForm != nullptr ? archiveForm->name : "archive");
  WalkedImage image;
  std::vector<uint8_t> bytes;
  StreamedSets sets;
  for (size_t files = 0;; ++files) {
    int code = archive.Next(image.name);
    if (code == 0 && files == kMostArchiveFiles) {
      walk.bounded = ArchiveWalk::Bound::Files;
      return ended(0);
    }
    if (code == kNoMoreFiles) {
      // The stream sets, each one disk once all its files have been met.
      for (StreamedSets::Set& set : sets.Finish()) {
        if (look(&set.name) == Look::Pass) continue;
        image.name = set.name;
        image.code = set.code;
        image.problem.clear();
        image.nested = false;
        image.source = std::move(set.disk);
        if (image.code == 0) image.source->form = "KryoFlux stream set" + in;
        if (!handed(image)) return ended(0);
      }
      return ended(0);
    }
    if (code != 0) return ended(code);
    // What a compressed stream holds is its one file, and the walk ends with it.
    walk.stream = archive.IsStream();
    const std::string disk = DiskNameOf(image.name);
    Look how = look(walk.stream ? nullptr : &disk);
    if (walk.stream && how == Look::Judge) how = Look::Take;
    if (how == Look::Pass) {
      if (walk.stream) return ended(0);
      // Where passing over costs unpacking, an image passed over by its name alone is not one of
      // the files the bound is for.
      bytes.clear();
      if (!archive.SkipsUnread() && archive.ReadUpTo(kImageStartBytes, bytes) == 0 &&
          WholeWalkTakes(archive, disk, bytes))
        archive.PassUncounted();
      continue;
    }
    image.nested = false;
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
      if (!handed(image) || walk.stream) return ended(0);
      continue;
    }
    // A file that cannot be read is an image only by its name; one that is an archive itself is
    // handed on as one that is not read.
    image.nested = code == 0 && form.HoldsImages();
    const bool judged = code == 0 ? IsImage(image.name, bytes) : NamedAsImage(image.name);
    const bool isImage = how == Look::Take || image.nested || judged;
    if (!isImage) {
      if (archive.Stopped()) return ended(code);
      continue;
    }
    if (image.nested) code = kUnknownMedia;
    if (code == 0) code = archive.ReadRest(bytes);
    image.code = code;
    image.problem = image.nested ? kArchiveInArchive : code == kUnknownMedia ? kTooLarge : archive.Problem();
    image.source.reset();
    if (code == 0) {
      image.code = DecodeDisk(std::exchange(bytes, {}), image.source);
      // A file taken by its name alone that neither its content nor its name make an image.
      image.problem = image.code == kUnknownMedia && !judged ? kNotAnImage : "";
      if (image.code == 0) image.source->form += in;
    }
    if (!handed(image) || walk.stream) return ended(0);
  }
}

// How a walk for `request` takes each file: the one named alone, or every image.
Looker LookFor(const ImageWalkRequest& request) {
  if (request.name == nullptr) return [](const std::string*) { return Look::Judge; };
  return [&wanted = *request.name](const std::string* met) {
    return met != nullptr && *met == wanted ? Look::Take : Look::Pass;
  };
}

// Whether the archive in `file` passes over a file without unpacking it (see
// ArchiveReader::Next): a look at its names alone costs little.
bool NamesCostLittle(const DiskFile& file) {
  const ImageForm* form = FormOf(file);
  return form != nullptr && (form->name == "zip" || form->name == "tar");
}

// The first of the archive's files named as an image is, in natural order of names, found by
// their names alone (null: none is, or the walk did not end well). No image can come after it.
std::optional<std::string> FirstNamedAsImage(DiskFile& file, const WalkStop& stop) {
  std::optional<std::string> first;
  const ArchiveWalk walk = Walk(
      file, stop,
      [&first](const std::string* name) {
        if (name != nullptr && NamedAsImage(*name) && (!first || NaturalLess(*name, *first))) first = *name;
        return Look::Pass;
      },
      [](WalkedImage&) { return true; });
  if (walk.code != 0 || walk.stopped) return std::nullopt;
  return first;
}

// The disk of a walk's image, or the error of the walk that did not find it.
int Served(const ArchiveWalk& walk, bool found, WalkedImage& image, std::unique_ptr<SectorSource>& source) {
  if (walk.stopped) return kGeneralFailure;
  if (!found) return walk.code;
  if (image.code != 0) return image.code;
  source = std::move(image.source);
  return 0;
}

// The image called `name`.
int OpenImageNamed(DiskFile& file, const std::string& name, const WalkStop& stop,
                   std::unique_ptr<SectorSource>& source) {
  WalkedImage wanted;
  bool found = false;
  ArchiveWalk walk = WalkImages(file, {&name, stop}, [&](WalkedImage& image) {
    wanted = std::move(image);
    found = true;
    return false;
  });
  // A name past the files looked at is not known to be missing.
  if (!found && walk.code == 0)
    walk.code = walk.bounded != ArchiveWalk::Bound::None ? kGeneralFailure : kDriveNotReady;
  return Served(walk, found, wanted, source);
}

// The name of the first image in natural order of names (none: the archive holds no image), with
// its image; false when the walk failed before it could tell.
int OpenFirstImage(DiskFile& file, const WalkStop& stop, std::optional<std::string>& name,
                   std::unique_ptr<SectorSource>& source) {
  // Where the names cost little, the first named as an image bounds the files to look into.
  const std::optional<std::string> last =
      NamesCostLittle(file) ? FirstNamedAsImage(file, stop) : std::nullopt;
  WalkedImage first;
  bool found = false;
  bool lastMet = false;
  const auto walkFor = [&](bool bounded) {
    return Walk(
        file, stop,
        [&](const std::string* met) {
          if (met == nullptr) return Look::Take;
          if (bounded && NaturalLess(*last, *met)) return Look::Pass;
          // Only a file that would come before the first so far may be the first.
          return !found || NaturalLess(*met, first.name) ? Look::Judge : Look::Pass;
        },
        [&](WalkedImage& image) {
          if (image.nested) return true;
          lastMet = lastMet || image.name == last;
          first = std::move(image);
          image = WalkedImage();
          found = true;
          return true;
        });
  };
  ArchiveWalk walk = walkFor(last.has_value());
  // The one named as an image was none after all (an archive itself): every file may be first.
  if (last && !lastMet && walk.code == 0 && !walk.stopped) {
    found = false;
    walk = walkFor(false);
  }
  // A damaged archive may hide an image that comes first.
  if (walk.code != 0 || walk.stopped) return Served(walk, false, first, source);
  if (!found) return kUnknownMedia;
  name = first.name;
  return Served(walk, found, first, source);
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

ArchiveWalk WalkImages(DiskFile& file, const ImageWalkRequest& request,
                       const std::function<bool(WalkedImage& image)>& visit) {
  // The image of a name ends the walk.
  const bool one = request.name != nullptr;
  return Walk(file, request.stop, LookFor(request), [&](WalkedImage& image) { return visit(image) && !one; });
}

int OpenArchivedImage(DiskFile& file, const std::string* name, const ArchiveOpening& opening,
                      std::unique_ptr<SectorSource>& source) {
  ArchiveMemory* memory = opening.memory;
  if (name != nullptr) return OpenImageNamed(file, *name, opening.stop, source);
  const FileStamp stamp = file.Stamp();
  if (memory != nullptr && memory->chosenIn == stamp) {
    if (!memory->first) return kUnknownMedia;
    return OpenImageNamed(file, *memory->first, opening.stop, source);
  }
  std::optional<std::string> first;
  const int code = OpenFirstImage(file, opening.stop, first, source);
  // What the file holds is known once the walk has told it: its first image, however it reads,
  // or none. (A compressed stream's one file, which no name finds, costs no choice.)
  if (memory != nullptr && (first ? !first->empty() : code == kUnknownMedia)) {
    memory->chosenIn = stamp;
    memory->first = first;
  }
  return code;
}

bool IsArchiveAt(const std::string& hostPath) {
  return ArchiveAt(hostPath) != nullptr;
}

std::string ArchiveLibraryProblem(const std::string& hostPath) {
  const std::unique_ptr<DiskFile> file = ArchiveAt(hostPath);
  return file ? ArchiveReader::LibraryProblem(*file) : "";
}

std::string NoArchivedImageWords(const std::string& name, bool stream) {
  if (name.empty()) return "no image named after the colon (ARCHIVE:NAME names one)";
  if (stream) return "no image " + name + ": a compressed file holds one image, named by the file";
  return "no image " + name + " in the archive";
}

std::string ArchivedImageProblem(const std::string& hostPath, bool& missing) {
  missing = true;
  std::string archive, name;
  if (!SplitArchivedImagePath(hostPath, archive, name)) return "";
  if (name.empty()) return NoArchivedImageWords(name, false);
  const std::unique_ptr<DiskFile> file = ArchiveAt(archive);
  if (!file) return "";
  const ImageForm* form = FormOf(*file);
  const bool cheap = NamesCostLittle(*file);
  if (!cheap && (form == nullptr || form->kind != ImageKind::Stream)) return "";
  // A compressed file that holds a tar would be unpacked to its end: the look stops at its first
  // name.
  bool met = false, named = false;
  const ArchiveWalk walk = Walk(
      *file, [&] { return named && !cheap; },
      [&](const std::string* each) {
        named = named || each != nullptr;
        met = met || (each != nullptr && *each == name);
        return Look::Pass;
      },
      [](WalkedImage&) { return true; });
  if (walk.code != 0 || walk.stopped || walk.bounded != ArchiveWalk::Bound::None) return "";
  if (!met) return NoArchivedImageWords(name, walk.stream);
  missing = false;
  std::string problem;
  static_cast<void>(WalkImages(*file, {&name, nullptr}, [&problem](WalkedImage& image) {
    if (image.code != 0) problem = image.problem;
    return false;
  }));
  return problem;
}

ArchiveWalk WalkImagesIn(const std::string& hostPath, const ImageWalkRequest& request,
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
  if (HoldsImages(*file)) return WalkImages(*file, request, visitHeld);
  // A file that is no archive holds no image of a name.
  if (request.name != nullptr) return walk;
  // Any other file is its own one disk, read through this opening.
  WalkedImage itself;
  itself.code = OpenDiskIn(std::move(file), hostPath, nullptr, {}, itself.source);
  walk.images = 1;
  static_cast<void>(visitHeld(itself));
  return walk;
}

}  // namespace tagmora
